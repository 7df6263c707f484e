// The process command line from /proc, parsed once into interned options and positional arguments.
#include "util/command_line.h"

#include <utf8cpp/utf8.h>

#include <fstream>
#include <iterator>

namespace morvane {

namespace {

std::string read_own_command_line()
{
    // A file that cannot be opened yields the empty string, which splits into no arguments, so the
    // list stays empty.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks the code points with utfcpp's checked step, so a malformed argument fails as the
// conversion of a malformed one would.
void require_utf8(const std::string& text)
{
    // Each utf8::next throws on a malformed or truncated sequence; the decoded code points
    // themselves are not kept.
    auto it = text.begin();
    while (it != text.end())
        utf8::next(it, text.end());
}

const command_line& parsed_command_line()
{
    // Built on the first call from command_line_args; a constructor that throws leaves it unbuilt,
    // so the next call builds it again.
    static const command_line instance;
    return instance;
}

}  // namespace

std::vector<std::string> split_command_line(const std::string& raw)
{
    std::vector<std::string> args;
    std::string::size_type start = 0;
    // For the bytes a, NUL, NUL, b, NUL the loop yields "a", "" and "b" and then start equals the
    // size, so a closing NUL adds no empty argument while two NULs in a row do.
    while (start < raw.size()) {
        std::string::size_type end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        args.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

const std::vector<std::string>& command_line_args()
{
    static std::vector<std::string> args;
    if (!args.empty())
        return args;
    std::vector<std::string> read = split_command_line(read_own_command_line());
    // Every argument is checked before the swap, so a throw leaves args empty and the next call
    // reads again.
    for (const std::string& arg : read)
        require_utf8(arg);
    args.swap(read);
    return args;
}

command_line::command_line() : command_line(command_line_args()) {}

command_line::command_line(const std::vector<std::string>& args)
{
    bool options_ended = false;
    // The program's name is skipped; a list without it has nothing to skip past.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // compare stops at the argument's end, so "-" fails this test, while "--" alone gives an
        // option with the empty name.
        if (!options_ended && arg.compare(0, 2, "--") == 0) {
            const std::string::size_type equals = arg.find('=');
            // The name lies between "--" and the first "=": for "--a=b=c" equals is 3, the name is
            // "a" and the value "b=c".
            const qstring name(arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
            boost::optional<qstring> value;
            if (equals != std::string::npos)
                value = qstring(arg.substr(equals + 1));
            options[name].push_back(value);
            arguments.emplace_back(name, value.value_or(qstring()));
            continue;
        }
        if (!options_ended && arg == "-") {
            options_ended = true;
            continue;
        }
        const qstring text(arg);
        arguments.emplace_back(qstring(), text);
        positionals.push_back(text);
    }
}

const std::vector<boost::optional<qstring>>& command_line_option(const qstring& name)
{
    // A static, so the empty answer is a reference that stays valid after return.
    static const std::vector<boost::optional<qstring>> command_line_no_values;
    const command_line& parsed = parsed_command_line();
    const auto found = parsed.options.find(name);
    if (found == parsed.options.end())
        return command_line_no_values;
    return found->second;
}

const std::vector<qstring>& command_line_positionals()
{
    return parsed_command_line().positionals;
}

const std::vector<std::pair<qstring, qstring>>& command_line_options()
{
    return parsed_command_line().arguments;
}

}  // namespace morvane
