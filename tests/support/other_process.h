// Other processes for tests: a check run apart, a process id that no process has, and a process
// that holds a file locked.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace morvane::test_support {

// Runs work in a forked child, so that what it changes (limits, identities, memory) stays there,
// and sets result to the value work answered. Answers false, leaving result as it was, when work
// threw or the child could not report. The value crosses a pipe byte by byte.
template <class T>
bool answer_in_child(const std::function<T()>& work, T& result) {
    static_assert(std::is_trivially_copyable<T>::value, "the answer crosses a pipe as bytes");
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        bool sent = false;
        try {
            const T answer = work();
            sent = ::write(fds[1], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
        } catch (...) {
        }
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    T answer{};
    const bool read = child > 0 && ::read(fds[0], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
    ::close(fds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    result = answer;
    return true;
}

// Runs the check in a child process, so that limits and identities it changes stay there.
// Answers whether the check returned true; a check that throws answers false.
inline bool in_child(const std::function<bool()>& check) {
    bool ok = false;
    return answer_in_child(check, ok) && ok;
}

// A process id that no process has any more: a child that ended and was reaped.
inline pid_t ended_process_id() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// While it lives, a child process holds the existing file locked (flock, exclusive) through an
// open of its own, as a writer of another process, or of another PID namespace, would. Throws
// std::runtime_error when the child cannot lock it.
class lock_held_elsewhere {
public:
    explicit lock_held_elsewhere(const std::string& file) {
        int locked[2];
        int release[2];
        if (::pipe(locked) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("no pipe for the locking process");
        child_ = ::fork();
        if (child_ == 0) {
            ::close(locked[0]);
            ::close(release[1]);
            const int fd = ::open(file.c_str(), O_WRONLY);
            const char answer = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)!::write(locked[1], &answer, 1);
            char ignored;
            (void)!::read(release[0], &ignored, 1);  // ends when the parent closes its end
            ::_exit(0);
        }
        ::close(locked[1]);
        ::close(release[0]);
        release_ = release[1];
        char answer = 'n';
        const bool told = ::read(locked[0], &answer, 1) == 1;
        ::close(locked[0]);
        if (!told || answer != 'y') {
            end();
            throw std::runtime_error("the other process could not lock " + file);
        }
    }
    ~lock_held_elsewhere() { end(); }
    lock_held_elsewhere(const lock_held_elsewhere&) = delete;
    lock_held_elsewhere& operator=(const lock_held_elsewhere&) = delete;

private:
    void end() {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

    pid_t child_ = -1;
    int release_ = -1;
};

}  // namespace morvane::test_support
