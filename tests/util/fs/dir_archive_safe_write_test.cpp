// Fault injection for the directory archive's safe replace: whatever fails, nothing is lost.
#include "util/fs/dir_archive.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <system_error>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/interposed_fsync.h"

namespace morvane {
namespace {

namespace bfs = boost::filesystem;
using namespace test_support;
using fs::dir_archive;

// Runs the check in a child process, so that limits and identities it changes stay there.
// Answers whether the check returned true.
bool in_child(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        bool ok = false;
        try {
            ok = check();
        } catch (...) {
        }
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The messages of the level with each temporary name made beside file, "file.new.<id>.<count>",
// written as "file.new".
std::vector<std::string> plain_messages(const log_capture& log, int level, const std::string& file) {
    const std::string stem = file + ".new";
    std::vector<std::string> messages = log.messages(level);
    for (std::string& message : messages) {
        for (std::size_t at = message.find(stem + "."); at != std::string::npos;
             at = message.find(stem + ".", at + 1)) {
            std::size_t end = at + stem.size();
            while (end < message.size() &&
                   (message[end] == '.' || std::isdigit(static_cast<unsigned char>(message[end])))) {
                ++end;
            }
            message.erase(at + stem.size(), end - at - stem.size());
        }
    }
    return messages;
}

// The temporary files left beside file (named "file.new" and more).
std::vector<std::string> temporaries(const std::string& file) {
    const std::filesystem::path name(file);
    const std::string stem = name.filename().string() + ".new";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(name.parent_path())) {
        if (entry.path().filename().string().rfind(stem, 0) == 0) {
            left.push_back(entry.path().string());
        }
    }
    return left;
}

TEST(DirArchiveSafeWrite, UnwritableDirectoryLeavesTheOldFile) {
    temp_dir dir;
    write_file(dir.file("locked/x"), "old");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(dir.file("locked").c_str(), 0555);
    const bool ok = in_child([&] {
        // The superuser may write anywhere, so the write runs as nobody.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return false;
        }
        log_capture log;
        dir_archive archive(dir.path().string());
        archive.write("locked/x", "new");
        archive.flush();
        return plain_messages(log, 3, dir.file("locked/x")) ==
               std::vector<std::string>{"Failed to open file '" + dir.file("locked/x.new") + "' for writing."};
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_file(dir.file("locked/x")), "old");
    EXPECT_EQ(temporaries(dir.file("locked/x")), std::vector<std::string>());
    ::chmod(dir.file("locked").c_str(), 0755);
}

TEST(DirArchiveSafeWrite, NewFileThatCannotBeOpenedLeavesTheOldFile) {
    temp_dir dir;
    // The file's own name fits the file system; the longer temporary name beside it does not.
    const std::string x(250, 'x');
    write_file(dir.file(x), "old");
    log_capture log;
    dir_archive archive(dir.path().string());
    archive.write(x, "new");
    archive.flush();
    EXPECT_EQ(plain_messages(log, 3, dir.file(x)),
              std::vector<std::string>{"Failed to open file '" + dir.file(x + ".new") + "' for writing."});
    EXPECT_EQ(read_file(dir.file(x)), "old");
    EXPECT_FALSE(archive.exists(x + ".bak"));
}

TEST(DirArchiveSafeWrite, FullFileSizeLimitLeavesTheOldFile) {
    temp_dir dir;
    write_file(dir.file("x"), "old");
    write_file(dir.file("x.bak"), "older");
    const std::string data(1000, 'n');
    const bool ok = in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        log_capture log;
        dir_archive archive(dir.path().string());
        archive.write("x", data);
        archive.flush();
        return plain_messages(log, 3, dir.file("x")) ==
               std::vector<std::string>{"Failed to write 1000 bytes to '" + dir.file("x.new") + "'."};
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_file(dir.file("x")), "old");
    EXPECT_EQ(read_file(dir.file("x.bak")), "older");
    EXPECT_EQ(temporaries(dir.file("x")), std::vector<std::string>());
}

TEST(DirArchiveSafeWrite, ADirectoryWhereTheBackupGoesStillLetsTheWriteLand) {
    temp_dir dir;
    write_file(dir.file("x"), "old");
    write_file(dir.file("x.bak/keep"), "kept");
    log_capture log;
    dir_archive archive(dir.path().string());
    archive.write("x", "new");
    archive.flush();
    ASSERT_EQ(log.messages(3).size(), 1u);
    EXPECT_EQ(log.messages(3)[0].rfind("Error backing up '" + dir.file("x") + "': ", 0), 0u)
        << log.messages(3)[0];
    EXPECT_EQ(read_file(dir.file("x")), "new");
    EXPECT_EQ(read_file(dir.file("x.bak/keep")), "kept");
}

TEST(DirArchiveSafeWrite, AFailedFinalRenameLosesNeitherTheOldNorTheNewData) {
    temp_dir dir;
    // A directory stands where the file goes, so nothing can be renamed over it.
    write_file(dir.file("x/inside"), "old");
    log_capture log;
    dir_archive archive(dir.path().string());
    archive.write("x", "new");
    archive.flush();
    const std::vector<std::string> errors = plain_messages(log, 3, dir.file("x"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Error backing up '" + dir.file("x") + "': ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Error renaming '" + dir.file("x.new") + "': ", 0), 0u) << errors[1];
    EXPECT_EQ(read_file(dir.file("x/inside")), "old");
    // The new data stays in the temporary file that the log line names.
    const std::vector<std::string> left = temporaries(dir.file("x"));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(read_file(left[0]), "new");
    EXPECT_NE(log.messages(3)[1].find("'" + left[0] + "'"), std::string::npos);
}

TEST(DirArchiveSafeWrite, AWriterThatCannotStartIsStartedByTheNextWrite) {
    temp_dir dir;
    ::chmod(dir.path().c_str(), 0777);
    const bool ok = in_child([&] {
        // Thread limits bind only other users than the superuser.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return false;
        }
        rlimit usual{};
        ::getrlimit(RLIMIT_NPROC, &usual);
        const rlimit none{0, usual.rlim_max};
        ::setrlimit(RLIMIT_NPROC, &none);
        dir_archive archive(dir.path().string());
        bool refused = false;
        try {
            archive.write("a", "first");
        } catch (const std::system_error&) {
            refused = true;
        }
        ::setrlimit(RLIMIT_NPROC, &usual);
        archive.write("b", "second");
        archive.flush();
        return refused && read_file(dir.file("a")) == "first" && read_file(dir.file("b")) == "second";
    });
    EXPECT_TRUE(ok);
}

TEST(DirArchiveSafeWrite, TheBackupOutlivesTheReplacedFile) {
    temp_dir dir;
    write_file(dir.file("x"), "old");
    dir_archive archive(dir.path().string());
    archive.write("x", "new");
    archive.flush();
    EXPECT_EQ(read_file(dir.file("x")), "new");
    EXPECT_EQ(read_file(dir.file("x.bak")), "old");
    // The backup is a file of its own, not a second name of the new content.
    write_file(dir.file("x"), "changed in place");
    EXPECT_EQ(read_file(dir.file("x.bak")), "old");
}

// A process id that no process has any more: a child that ended and was reaped.
pid_t dead_process_id() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// The names in the directory, sorted.
std::vector<std::string> entries(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A write killed half-way leaves its temporary file; the next write of the same name that lands
// removes those of processes that have ended, and nothing else.
TEST(DirArchiveSafeWrite, ALandedWriteRemovesTheTemporariesOfEndedProcesses) {
    temp_dir dir;
    const std::string dead = std::to_string(dead_process_id());
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> stale = {
        "x.new." + dead + ".1", "x.new." + dead + ".12", "x.bak.new." + dead + ".3"};
    const std::vector<std::string> kept = {
        "x.new." + live + ".1",      "x.new." + self + ".999999999", "x.bak.new." + live + ".2",
        "y.new." + dead + ".1",      "xx.new." + dead + ".1",        "x.new." + dead,
        "x.new." + dead + ".1.part", "x.new.0" + dead + ".1",        "x.new." + dead + ".01",
        "x.new." + dead + ".",       "x.new.0.1",                    "x.new.-1.1",
        // An id past the range of process ids, which must not wrap around onto the ended one.
        "x.new." + std::to_string((1ull << 32) + std::stoull(dead)) + ".1",
    };
    write_file(dir.file("x"), "old");
    for (const std::string& name : stale) {
        write_file(dir.file(name), "partial");
    }
    for (const std::string& name : kept) {
        write_file(dir.file(name), "kept");
    }
    ::mkdir(dir.file("x.new." + dead + ".4").c_str(), 0700);
    dir_archive archive(dir.path().string());
    archive.write("x", "new");
    archive.flush();
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"x", "x.bak", "x.new." + dead + ".4"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(read_file(dir.file("x")), "new");
}

// A replaced file keeps who may read it: the new file takes the old one's permission bits, and a
// first write the usual ones (0666 less the umask).
TEST(DirArchiveSafeWrite, TheReplacedFileKeepsItsPermissions) {
    const struct {
        const char* what;
        mode_t before;  // 0 for no file yet
        mode_t after;
    } cases[] = {
        {"private", 0600, 0600},
        {"group-readable", 0640, 0640},
        {"executable", 0755, 0755},
        {"new", 0, 0644},
    };
    const mode_t usual_mask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        if (c.before != 0) {
            write_file(dir.file("x"), "old");
            ::chmod(dir.file("x").c_str(), c.before);
        }
        dir_archive archive(dir.path().string());
        archive.write("x", "new");
        archive.flush();
        struct stat info;
        ASSERT_EQ(::stat(dir.file("x").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(read_file(dir.file("x")), "new");
    }
    ::umask(usual_mask);
}

// Whether the descriptor is open on the file that info describes.
bool same_file(int descriptor, const struct stat& info) {
    struct stat opened;
    return ::fstat(descriptor, &opened) == 0 && opened.st_dev == info.st_dev &&
           opened.st_ino == info.st_ino;
}

// The new name is forced to the disk too: once the file is in place, its folder is synced. When
// that fails, the write is in place all the same and the failure is logged.
TEST(DirArchiveSafeWrite, TheFolderIsSyncedOnceTheFileIsInPlace) {
    for (const int failure : {0, EIO}) {
        SCOPED_TRACE(failure);
        temp_dir dir;
        write_file(dir.file("sub/x"), "old");
        struct stat folder;
        ASSERT_EQ(::stat(dir.file("sub").c_str(), &folder), 0);
        log_capture log;
        bool synced = false;
        bool in_place_first = false;
        {
            const test_support::watched_fsync watch([&](int descriptor) {
                if (!same_file(descriptor, folder)) {
                    return 0;
                }
                synced = true;
                in_place_first = read_file(dir.file("sub/x")) == "new";
                return failure;
            });
            dir_archive archive(dir.path().string());
            archive.write("sub/x", "new");
            archive.flush();
        }
        EXPECT_TRUE(synced);
        EXPECT_TRUE(in_place_first);
        EXPECT_EQ(read_file(dir.file("sub/x")), "new");
        const std::vector<std::string> errors = log.messages(3);
        if (failure == 0) {
            EXPECT_EQ(errors, std::vector<std::string>());
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        const std::string start = "Error syncing the folder of '" + dir.file("sub/x") + "': ";
        EXPECT_EQ(errors[0].rfind(start, 0), 0u) << errors[0];
    }
}

}  // namespace
}  // namespace morvane
