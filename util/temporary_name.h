// Names of files in the making: each writer's own, beside the file it will replace, so that a
// rename over that file stays atomic and no two writers share one.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <string>

namespace morvane {

// A name of its own beside path for one file in the making: path, ".new.", this process's id and a
// count, so that no other writer of the same file, in this process or another, uses it.
// Thread-safe.
std::string temporary_name(const std::string& path);

// The id of the process whose temporary_name (path) name is, or 0 when name is no such name.
// Both are compared as given: pass two whole paths or two bare file names.
pid_t temporary_name_owner(const std::string& name, const std::string& path);

// Calls make (which answers 0 or an errno) with fresh temporary names beside path while it answers
// EEXIST (a name left behind by an earlier process with the same id), at most 100 times. Answers
// make's last answer; name holds the last name tried.
template <typename Make>
int make_temporary(const std::string& path, std::string& name, Make make) {
    constexpr int attempts = 100;
    int error = EEXIST;
    for (int i = 0; i < attempts && error == EEXIST; ++i) {
        name = temporary_name(path);
        error = make(name);
    }
    return error;
}

}  // namespace morvane
