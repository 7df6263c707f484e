// Fuzzes command-line parsing of arguments in /proc's NUL-separated form: every argument after
// the program's name is recorded once, except the lone "-" that ends the options.
#include "util/command_line.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::vector<std::string> args = morvane::split_command_line(std::string(reinterpret_cast<const char*>(data), size));
    const morvane::command_line parsed(args);

    std::size_t expected = args.empty() ? 0 : args.size() - 1;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "-") {
            --expected;
            break;
        }
    }
    if (parsed.arguments.size() != expected)
        std::abort();
    std::size_t occurrences = 0;
    for (const auto& option : parsed.options)
        occurrences += option.second.size();
    if (occurrences + parsed.positionals.size() != expected)
        std::abort();
    return 0;
}
