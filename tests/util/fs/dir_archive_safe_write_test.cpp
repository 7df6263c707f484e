// Fault injection for the directory archive's safe replace: whatever fails, nothing is lost.
#include "util/fs/dir_archive.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <csignal>
#include <functional>
#include <system_error>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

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
        return log.messages(3) == std::vector<std::string>{"Failed to open file '" + dir.file("locked/x.new") +
                                                           "' for writing."};
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_file(dir.file("locked/x")), "old");
    EXPECT_FALSE(bfs::exists(dir.file("locked/x.new")));
    ::chmod(dir.file("locked").c_str(), 0755);
}

TEST(DirArchiveSafeWrite, NewFileThatCannotBeOpenedLeavesTheOldFile) {
    temp_dir dir;
    write_file(dir.file("x"), "old");
    bfs::create_directory(dir.file("x.new"));
    log_capture log;
    dir_archive archive(dir.path().string());
    archive.write("x", "new");
    archive.flush();
    EXPECT_EQ(log.messages(3), std::vector<std::string>{"Failed to open file '" + dir.file("x.new") +
                                                        "' for writing."});
    EXPECT_EQ(read_file(dir.file("x")), "old");
    EXPECT_FALSE(archive.exists("x.bak"));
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
        return log.messages(3) ==
               std::vector<std::string>{"Failed to write 1000 bytes to '" + dir.file("x.new") + "'."};
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_file(dir.file("x")), "old");
    EXPECT_EQ(read_file(dir.file("x.bak")), "older");
    EXPECT_FALSE(bfs::exists(dir.file("x.new")));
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
    const std::vector<std::string> errors = log.messages(3);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Error backing up '" + dir.file("x") + "': ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Error renaming '" + dir.file("x.new") + "': ", 0), 0u) << errors[1];
    EXPECT_EQ(read_file(dir.file("x/inside")), "old");
    EXPECT_EQ(read_file(dir.file("x.new")), "new");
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

}  // namespace
}  // namespace morvane
