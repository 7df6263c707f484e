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
#include "tests/support/other_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watched_calls.h"
#include "util/temporary_file.h"

namespace morvane {
namespace {

namespace bfs = boost::filesystem;
using namespace test_support;
using fs::dir_archive;

// The messages of the level with each temporary name made beside file,
// "file.new.morvane-tmp.<id>.<count>", written as "file.new".
std::vector<std::string> plain_messages(const log_capture& log, int level, const std::string& file) {
    const std::string stem = file + ".new";
    const std::string scheme = stem + ".morvane-tmp.";
    std::vector<std::string> messages = log.messages(level);
    for (std::string& message : messages) {
        for (std::size_t at = message.find(scheme); at != std::string::npos;
             at = message.find(scheme, at + 1)) {
            std::size_t end = at + scheme.size();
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
               std::vector<std::string>{"Failed to write 1000 bytes to '" + dir.file("x.new") +
                                        "'. write: File too large"};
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

// A write that fails leaves nothing behind: not even the new file that could not be renamed.
TEST(DirArchiveSafeWrite, AFailedFinalRenameKeepsTheOldDataAndLeavesNothing) {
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
    EXPECT_EQ(errors[1].rfind("Error renaming '" + dir.file("x.new") + "': rename: Is a directory", 0), 0u)
        << errors[1];
    EXPECT_EQ(read_file(dir.file("x/inside")), "old");
    EXPECT_EQ(temporaries(dir.file("x")), std::vector<std::string>());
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

// A write killed half-way leaves its temporary file; the next write of the same name that lands
// removes those that no one holds locked, of the scheme's names only. The process id in a name is
// no proof: a writer in another PID namespace has an id that looks ended here.
TEST(DirArchiveSafeWrite, ALandedWriteRemovesOnlyUnlockedFilesOfItsOwnScheme) {
    temp_dir dir;
    const std::string ended = std::to_string(ended_process_id());
    const std::string self = std::to_string(::getpid());
    const std::string ours = "x.new.morvane-tmp.";
    const std::vector<std::string> stale = {
        ours + ended + ".1",      ours + ended + ".1.bak",  // a file and its companion
        ours + self + ".999999",  // this process is alive, but no one holds the file
        ours + ended + ".3.bak",  // a companion whose file is gone
    };
    const std::vector<std::string> kept = {
        ours + ended + ".2", ours + ended + ".2.bak",  // a live writer's, locked elsewhere
        // A user's own files, among them names of an earlier scheme.
        "x.new." + ended + ".1", "x.bak.new." + ended + ".3", "y.new.morvane-tmp." + ended + ".1",
        "xx.new.morvane-tmp." + ended + ".1", ours + ended, ours + ended + ".1.part",
        ours + "0" + ended + ".1", ours + ended + ".01", ours + ended + ".", ours + ".1",
        ours + ended + ".1.bak.bak", "x.new.morvane-tmp", "target",
    };
    write_file(dir.file("x"), "old");
    for (const std::string& name : stale) {
        write_file(dir.file(name), "partial");
    }
    for (const std::string& name : kept) {
        write_file(dir.file(name), "kept");
    }
    // A directory and a link under names of the scheme are no files in the making.
    ::mkdir(dir.file(ours + ended + ".4").c_str(), 0700);
    ::symlink("target", dir.file(ours + ended + ".5").c_str());
    {
        const lock_held_elsewhere live_writer(dir.file(ours + ended + ".2"));
        dir_archive archive(dir.path().string());
        archive.write("x", "new");
        archive.flush();
    }
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"x", "x.bak", ours + ended + ".4", ours + ended + ".5"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entry_names(dir.path()), expected);
    EXPECT_EQ(read_file(dir.file("x")), "new");
    EXPECT_EQ(read_file(dir.file("target")), "kept");
}

// The one moment a cleaner could take a writer's new file is between its creation and its lock.
// Whichever way a cleaner of another process meets it there, the writer gives that file up and
// writes through another, and its write lands.
TEST(DirArchiveSafeWrite, ACleanerBeforeTheLockNeverCostsTheWrite) {
    const struct {
        const char* what;
        bool holds;  // the cleaner still holds the lock while the writer tries it
    } cases[] = {{"cleaner done before the writer's lock", false},
                 {"cleaner holding the lock", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        write_file(dir.file("x"), "old");
        log_capture log;
        bool met = false;
        {
            const watched_flock watch([&](int descriptor, int) {
                if (met) {
                    return 0;
                }
                met = true;
                const std::string fresh = "/proc/self/fd/" + std::to_string(descriptor);
                char name[4096] = {};
                if (::readlink(fresh.c_str(), name, sizeof name - 1) <= 0) {
                    return 0;
                }
                if (!c.holds) {
                    // A whole cleaning pass of another process, which finds the file unlocked.
                    const pid_t cleaner = ::fork();
                    if (cleaner == 0) {
                        remove_stale_temporaries(dir.file("x"));
                        ::_exit(0);
                    }
                    ::waitpid(cleaner, nullptr, 0);
                    return 0;
                }
                // A cleaner that has locked the file and removed it, and still holds the lock.
                const lock_held_elsewhere cleaner(name);
                ::unlink(name);
                return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
            });
            dir_archive archive(dir.path().string());
            archive.write("x", "new");
            archive.flush();
        }
        EXPECT_TRUE(met);
        EXPECT_EQ(log.messages(3), std::vector<std::string>());
        EXPECT_EQ(read_file(dir.file("x")), "new");
        EXPECT_EQ(read_file(dir.file("x.bak")), "old");
        EXPECT_EQ(entry_names(dir.path()), (std::vector<std::string>{"x", "x.bak"}));
    }
}

// A new file that vanished before its rename (another program removed it) costs the write, and
// the log says so.
TEST(DirArchiveSafeWrite, ANewFileThatVanishedIsLogged) {
    temp_dir dir;
    write_file(dir.file("x"), "old");
    log_capture log;
    {
        const watched_fsync watch([&](int) {
            for (const std::string& name : temporaries(dir.file("x"))) {
                ::unlink(name.c_str());
            }
            return 0;
        });
        dir_archive archive(dir.path().string());
        archive.write("x", "new");
        archive.flush();
    }
    const std::vector<std::string> errors = plain_messages(log, 3, dir.file("x"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Error renaming '" + dir.file("x.new") +
                                  "': rename: No such file or directory",
                              0),
              0u)
        << errors[0];
    EXPECT_EQ(read_file(dir.file("x")), "old");
}

// A file system that keeps no permission bits refuses fchmod: the write lands all the same, with
// a warning. Any other failure of a step stops the write, names the call and the system's reason,
// and leaves the old file and nothing else.
TEST(DirArchiveSafeWrite, EachFailedStepIsNamedAndOnlyAMissingModeIsPassedOver) {
    const struct {
        const char* what;
        int fchmod_error;
        int fsync_error;
        const char* warning;  // level 2, after "Permissions of 'x' not kept: "
        const char* error;    // level 3, after the new file's name
    } cases[] = {
        {"fchmod refused", EPERM, 0, "fchmod: Operation not permitted", nullptr},
        {"fchmod not supported", ENOTSUP, 0, "fchmod: Operation not supported", nullptr},
        {"fchmod failed", EIO, 0, nullptr, "Failed to set the permissions of '%s': fchmod: Input/output error"},
        {"fsync failed", 0, EIO, nullptr, "Failed to sync '%s': fsync: Input/output error"},
    };
    const mode_t usual_mask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        write_file(dir.file("x"), "old");
        ::chmod(dir.file("x").c_str(), 0600);
        log_capture log;
        {
            const watched_fchmod refuse([&](int, mode_t) { return c.fchmod_error; });
            const watched_fsync fail([&](int descriptor) {
                struct stat info;
                const bool file = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
                return file ? c.fsync_error : 0;
            });
            dir_archive archive(dir.path().string());
            archive.write("x", "new");
            archive.flush();
        }
        const std::vector<std::string> warnings = log.messages(2);
        const std::vector<std::string> errors = plain_messages(log, 3, dir.file("x"));
        if (c.error == nullptr) {
            EXPECT_EQ(warnings, std::vector<std::string>{"Permissions of '" + dir.file("x") +
                                                         "' not kept: " + c.warning});
            EXPECT_EQ(errors, std::vector<std::string>());
            EXPECT_EQ(read_file(dir.file("x")), "new");
            EXPECT_EQ(entry_names(dir.path()), (std::vector<std::string>{"x", "x.bak"}));
            continue;
        }
        std::string expected = c.error;
        expected.replace(expected.find("%s"), 2, dir.file("x.new"));
        EXPECT_EQ(errors, std::vector<std::string>{expected});
        EXPECT_EQ(read_file(dir.file("x")), "old");
        EXPECT_EQ(entry_names(dir.path()), std::vector<std::string>{"x"});
    }
    ::umask(usual_mask);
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
