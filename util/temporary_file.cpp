// Each writer's own files in the making, locked while they are in use.
//
// Who removes what. A writer creates its file with O_EXCL and then locks it; a cleaner removes a
// file of the scheme only after it has itself locked the file, through an open of its own, and
// made sure that the name still leads to the file it locked; it unlinks while it holds the lock.
// flock locks belong to the open file, so they exclude each other also within one process and
// across PID namespaces. The one window is between the writer's open and its lock, and both sides
// close it:
// - the cleaner locks first and removes the file: the writer's lock then either fails (the cleaner
//   still holds it) or succeeds on a file that no longer has the name, which the writer sees by
//   comparing the name's file with its own; either way it gives the name up and makes another;
// - the writer locks first: the cleaner's lock fails, and the file stays.
// So a file that its writer has locked and still has under its name is never removed, and a
// writer never goes on with a file that a cleaner may still remove.
#include "util/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace morvane {

namespace {

// What follows the replaced file's name in the scheme's names, before the process id and count.
const char scheme_marker[] = ".new.morvane-tmp.";
// What follows a file's name in its companion's name.
const char companion_suffix[] = ".bak";

std::string next_name(const std::string& path) {
    static std::atomic<unsigned long> count{0};
    return path + scheme_marker + std::to_string(::getpid()) + "." + std::to_string(++count);
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether name still leads to the open file.
bool still_named(int descriptor, const std::string& name) {
    struct stat opened;
    struct stat named;
    return ::fstat(descriptor, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
           same_file(opened, named);
}

// Creates name exclusively and locks it. Answers 0 with both descriptors open on it (lock holds
// the lock, descriptor is for writing), EAGAIN when a cleaner took the file before the lock (see
// the top of this file), or the errno of a failure.
int create_locked(const std::string& name, int& descriptor, int& lock) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR) {
            ::close(fd);  // a cleaner holds it and removes it
            return EAGAIN;
        }
        // No locks on this file system: no cleaner can lock it either, so it is never removed.
    } else if (!still_named(fd, name)) {
        ::close(fd);  // a cleaner removed it before the lock
        return EAGAIN;
    }
    // Closing the writing descriptor runs the file system's checks (a network file system reports
    // late write errors there) while the lock stays with the open file on this one.
    descriptor = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
        const int error = errno;
        ::unlink(name.c_str());
        ::close(fd);
        return error;
    }
    lock = fd;
    return 0;
}

// Answers whether text is a number as std::to_string writes it, above 0.
bool is_count(const std::string& text) {
    if (text.empty() || text.size() > 19 || text[0] == '0') {
        return false;
    }
    for (const char digit : text) {
        if (digit < '0' || digit > '9') {
            return false;
        }
    }
    return true;
}

enum class scheme_kind { none, file, companion };

// Whether entry is a name that temporary_file makes for a file named leaf, or its companion.
scheme_kind kind_of(const std::string& entry, const std::string& leaf) {
    const std::string stem = leaf + scheme_marker;
    if (entry.compare(0, stem.size(), stem) != 0) {
        return scheme_kind::none;
    }
    std::string rest = entry.substr(stem.size());
    scheme_kind kind = scheme_kind::file;
    const std::size_t suffix = sizeof companion_suffix - 1;
    if (rest.size() > suffix && rest.compare(rest.size() - suffix, suffix, companion_suffix) == 0) {
        rest.resize(rest.size() - suffix);
        kind = scheme_kind::companion;
    }
    const std::size_t dot = rest.find('.');
    if (dot == std::string::npos || !is_count(rest.substr(0, dot)) || !is_count(rest.substr(dot + 1))) {
        return scheme_kind::none;
    }
    return kind;
}

// Removes the regular file name, and its companion, when no one holds it locked.
void remove_if_unlocked(const std::string& name) {
    // Some network file systems lock only files open for writing; a file that may not be written
    // is tried read-only, which may still lock it elsewhere.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(name.c_str(), O_WRONLY | flags);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(name.c_str(), O_RDONLY | flags);
    }
    if (fd < 0) {
        return;
    }
    struct stat opened;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        still_named(fd, name)) {
        ::unlink((name + companion_suffix).c_str());
        ::unlink(name.c_str());
    }
    ::close(fd);
}

// Removes the companion name when its file is gone. A writer makes its companion only while it
// holds its file, and removes it before the file leaves its name, so a companion without its file
// is left over.
void remove_if_orphaned(const std::string& companion) {
    const std::string file = companion.substr(0, companion.size() - (sizeof companion_suffix - 1));
    struct stat info;
    if (::lstat(file.c_str(), &info) != 0 && errno == ENOENT) {
        ::unlink(companion.c_str());
    }
}

}  // namespace

temporary_file::temporary_file(const std::string& path) {
    constexpr int attempts = 100;
    error_ = EEXIST;
    for (int i = 0; i < attempts && (error_ == EEXIST || error_ == EAGAIN); ++i) {
        name_ = next_name(path);
        error_ = create_locked(name_, descriptor_, lock_);
    }
}

temporary_file::~temporary_file() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

int temporary_file::release_descriptor() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

int sync_folder_of(const std::string& path) {
    const int fd = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

void remove_stale_temporaries(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string leaf = path.substr(prefix.size());
    DIR* const directory = ::opendir(folder_of(path).c_str());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        switch (kind_of(name, leaf)) {
        case scheme_kind::file:
            remove_if_unlocked(prefix + name);
            break;
        case scheme_kind::companion:
            remove_if_orphaned(prefix + name);
            break;
        case scheme_kind::none:
            break;
        }
    }
    ::closedir(directory);
}

int take_permissions(int descriptor, const std::string& original) {
    struct stat wanted;
    if (::stat(original.c_str(), &wanted) != 0) {
        return 0;  // a first write keeps the usual permissions
    }
    struct stat current;
    if (::fstat(descriptor, &current) == 0 && (current.st_mode & 0777) == (wanted.st_mode & 0777)) {
        return 0;  // nothing to change, which a file system without modes takes too
    }
    return ::fchmod(descriptor, wanted.st_mode & 0777) == 0 ? 0 : errno;
}

bool permissions_refused(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
}

}  // namespace morvane
