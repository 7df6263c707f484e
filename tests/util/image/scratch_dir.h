// Test helpers: a temporary directory removed afterwards, file contents, and running outside tools.
#pragma once

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace morvane::test_tools {

// A fresh directory under the system's temporary directory, removed with everything in it.
class scratch_dir {
public:
    scratch_dir()
        : path_(boost::filesystem::temp_directory_path() /
                boost::filesystem::unique_path("kelm-test-%%%%-%%%%-%%%%")) {
        boost::filesystem::create_directories(path_);
    }
    ~scratch_dir() {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path_, ignored);
    }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;

    // The full name of a file inside the directory.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const boost::filesystem::path& path() const { return path_; }

private:
    boost::filesystem::path path_;
};

inline std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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
    return boost::filesystem::exists(full) ? full : std::string();
}

}  // namespace morvane::test_tools
