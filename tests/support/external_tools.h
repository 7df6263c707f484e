// Running installed command-line tools from tests (msgfmt, ImageMagick, sox, xz).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace morvane::test_support {

// The text in single quotes for the shell.
inline std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs a shell command line and answers whether it exited with 0. Its standard error goes to
// the test's output.
inline bool run_command(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Full name of an installed program in /usr/bin, or empty when it is missing. The real tools
// are asked for by that name so that no wrapper earlier in PATH stands in for them.
inline std::string installed_tool(const std::string& name) {
    const std::string full = "/usr/bin/" + name;
    return std::filesystem::exists(full) ? full : std::string();
}

}  // namespace morvane::test_support
