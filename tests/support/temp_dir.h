// A fresh directory for a test under a temporary directory, removed with everything in it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace morvane::test_support {

// A parent for temporary directories held in memory: /dev/shm where it is a writable directory,
// else the system's temporary directory. For fuzz targets, whose files would otherwise reach the
// disk on every input.
inline std::filesystem::path memory_temp_directory() {
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Made at construction, under the system's temporary directory or the given parent (throws
// std::system_error when it cannot be); removal at destruction ignores failures.
class temp_dir {
public:
    temp_dir() : temp_dir(std::filesystem::temp_directory_path()) {}
    // The same inside parent, which must exist.
    explicit temp_dir(const std::filesystem::path& parent) {
        std::string pattern = (parent / "kelm-test-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        path_ = pattern;
    }
    ~temp_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The full name of a file or directory inside, which need not exist.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace morvane::test_support
