// Peak memory of a piece of work, measured in a child process.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace morvane {
namespace test_support {

// The process's peak resident memory so far, in bytes.
inline long long peak_resident_bytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;  // Linux counts KiB
}

// Runs work in a forked child and answers by how many bytes the child's peak resident memory rose
// while it ran, or -1 when work threw or the child could not report. The child starts with the
// memory of this process at the fork as its peak; only pages touched count, not address space
// that was merely reserved.
inline long long peak_memory_rise(const std::function<void()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        long long rise = -1;
        try {
            const long long before = peak_resident_bytes();
            work();
            rise = peak_resident_bytes() - before;
        } catch (...) {
        }
        const bool sent = ::write(fds[1], &rise, sizeof rise) == static_cast<ssize_t>(sizeof rise);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    long long rise = -1;
    if (child < 0 || ::read(fds[0], &rise, sizeof rise) != static_cast<ssize_t>(sizeof rise)) {
        rise = -1;
    }
    ::close(fds[0]);
    if (child > 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            rise = -1;
        }
    }
    return rise;
}

}  // namespace test_support
}  // namespace morvane
