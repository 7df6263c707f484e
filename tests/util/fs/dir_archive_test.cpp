// Tests of the directory archive: reads, queued safe writes, listing, name resolution and streams.
#include "util/fs/dir_archive.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>
#include <unistd.h>

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/util/fs/drain.h"
#include "util/exception.h"
#include "util/fs/generic_stream.h"

namespace morvane {
namespace {

namespace bfs = boost::filesystem;
using namespace test_support;
using fs_test::drain;
using fs::dir_archive;

// Until flush the write is only queued, yet exists, read and open_streambuf already give its
// content; flush then lands it in "sub", creating that folder. The first write of a name has
// nothing to back up, so nothing is logged at level 3 and the folder holds only the file, while
// level 0 records the queued write once.
TEST(DirArchive, AQueuedWriteIsSeenAtOnceAndLandsSafely) {
    temp_dir dir;
    log_capture log;
    dir_archive archive(dir.path().string());
    archive.write("sub/file.txt", "one");
    EXPECT_TRUE(archive.exists("sub/file.txt"));
    EXPECT_EQ(archive.read("sub/file.txt"), "one");
    EXPECT_EQ(drain(archive.open_streambuf("sub/file.txt", fs::open_mode::read)), "one");
    archive.flush();
    EXPECT_EQ(read_file(dir.file("sub/file.txt")), "one");
    // The first write of a file has nothing to back up and says nothing about it, and no
    // temporary file is left beside it.
    EXPECT_EQ(std::distance(bfs::directory_iterator(dir.file("sub")), bfs::directory_iterator()), 1);
    EXPECT_EQ(log.count(3, ""), 0);
    EXPECT_EQ(log.count(0, "Writing file (asynchronously): 'sub/file.txt'"), 1);
}

// Each landed write moves the file it replaces to "x.bak", so two queued writes of one name leave
// "second" in place and "first" as its backup. A third write after the flush shifts "second" into
// the backup in turn.
TEST(DirArchive, EveryWriteIsAFullReplaceInOrder) {
    temp_dir dir;
    dir_archive archive(dir.path().string());
    archive.write("x", "first");
    archive.write("x", "second");
    EXPECT_EQ(archive.read("x"), "second");
    archive.flush();
    EXPECT_EQ(read_file(dir.file("x")), "second");
    EXPECT_EQ(read_file(dir.file("x.bak")), "first");
    archive.write("x", "third");
    archive.flush();
    EXPECT_EQ(read_file(dir.file("x")), "third");
    EXPECT_EQ(read_file(dir.file("x.bak")), "second");
}

// There is no flush here: leaving this scope destroys the archive, and that alone must land all 20
// queued writes.
TEST(DirArchive, DestructionWritesEverythingQueued) {
    temp_dir dir;
    {
        dir_archive archive(dir.path().string());
        for (int i = 0; i < 20; ++i) {
            archive.write("n" + std::to_string(i), std::to_string(i));
        }
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(read_file(dir.file("n" + std::to_string(i))), std::to_string(i));
    }
}

TEST(DirArchive, RemoveWaitsForTheQueueAndKeepsTheBackup) {
    temp_dir dir;
    dir_archive archive(dir.path().string());
    write_file(dir.file("x"), "old");
    archive.write("x", "new");
    // remove waits for the queued write, which lands first and moves "old" to "x.bak"; then only
    // "x" is removed, so the backup survives.
    archive.remove("x");
    EXPECT_FALSE(bfs::exists(dir.file("x")));
    EXPECT_EQ(read_file(dir.file("x.bak")), "old");
    EXPECT_FALSE(archive.exists("x"));
    // A name that never existed is removed without an error.
    archive.remove("never-there");
    write_file(dir.file("full/f"), "f");
    // A folder that still holds a file is not removed; the boost::filesystem error reaches the
    // caller.
    EXPECT_THROW(archive.remove("full"), bfs::filesystem_error);
}

TEST(DirArchive, RenameWaitsForQueuedWritesOfItsNames) {
    temp_dir dir;
    dir_archive archive(dir.path().string());
    archive.write("from", "data");
    // rename first lands the queued write of "from", so there is data to move; a missing source
    // throws the boost::filesystem error.
    archive.rename("from", "to");
    EXPECT_EQ(read_file(dir.file("to")), "data");
    EXPECT_FALSE(archive.exists("from"));
    EXPECT_THROW(archive.rename("missing", "other"), bfs::filesystem_error);
}

TEST(DirArchive, ListingSkipsHiddenNamesAndIsSorted) {
    temp_dir dir;
    // The names are picked around the prefix "data/ma": "maps/a.txt" matches through its folder,
    // "mask" directly, and "x/ma.txt" only after another folder, so it must not match. Names
    // starting with a dot at any level, and all below a hidden folder, never appear.
    for (const char* name : {"data/maps/a.txt", "data/mask", "data/x/ma.txt", "data/.hidden",
                             "data/.git/config", "data/maps/.x", "b", "a"}) {
        write_file(dir.file(name), name);
    }
    dir_archive archive(dir.path().string());
    // Listings wait for queued writes.
    archive.write("data/mat", "q");
    // list_prefix gives whole names from the root and waits for the queued "data/mat", so it is
    // listed even though it only just lands.
    EXPECT_EQ(archive.list_prefix("data/ma"), (fs::name_list{"data/maps/a.txt", "data/mask", "data/mat"}));
    archive.remove("data/mat");
    archive.write("data/queued", "q");
    // list gives names relative to the folder, taken from every level below it and sorted.
    EXPECT_EQ(archive.list("data"), (fs::name_list{"maps/a.txt", "mask", "queued", "x/ma.txt"}));
    EXPECT_EQ(archive.list(""), (fs::name_list{"a", "b", "data/maps/a.txt", "data/mask",
                                               "data/queued", "data/x/ma.txt"}));
    // A plain file and a missing name both list as empty, with no error.
    EXPECT_TRUE(archive.list("a").empty());
    EXPECT_TRUE(archive.list("missing").empty());
    EXPECT_TRUE(archive.list_prefix("missing/x").empty());
}

TEST(DirArchive, ListingDoesNotFollowALinkLoop) {
    temp_dir dir;
    write_file(dir.file("d/f"), "f");
    write_file(dir.file("e/g"), "g");
    bfs::create_directory_symlink(".", dir.file("d/self"));
    bfs::create_directory_symlink("../e", dir.file("d/other"));
    bfs::create_directory_symlink("../d", dir.file("e/back"));
    dir_archive archive(dir.path().string());
    // "d/self" and "e/back" each lead back to "d". The listing goes into "other" once to give
    // "other/g", but follows neither loop.
    EXPECT_EQ(archive.list("d"), (fs::name_list{"f", "other/g"}));
}

TEST(DirArchive, NamesCannotLeaveTheDirectory) {
    temp_dir dir;
    write_file(dir.file("inside/secret"), "s");
    // The root is "inside/root", so "secret" lies just outside it.
    dir_archive archive(dir.file("inside/root"));
    write_file(dir.file("inside/root/ok"), "ok");
    EXPECT_EQ(archive.read("ok"), "ok");
    // The name with an embedded zero is built with an explicit length, so it keeps all four
    // characters.
    const std::string escapes[] = {"../secret", "a/../../secret", "..", "/etc/hostname",
                                   std::string("..\0x", 4), "x/.."};
    for (const std::string& name : escapes) {
        EXPECT_THROW(archive.read(name), file_not_found) << name;
        EXPECT_THROW(archive.exists(name), file_not_found) << name;
    }
    // Names that only look alike stay inside.
    write_file(dir.file("inside/root/..x"), "dots");
    EXPECT_EQ(archive.read("..x"), "dots");

    log_capture log;
    // The escaping write is not refused here. Its failure shows up as a level-3 message when the
    // queue runs it, and the file outside keeps "s".
    archive.write("../secret", "overwritten?");
    archive.flush();
    EXPECT_EQ(read_file(dir.file("inside/secret")), "s");
    EXPECT_EQ(log.count(3, "Exception occurred while writing to file '../secret'"), 1);
}

TEST(DirArchive, AbsoluteModeTakesAbsolutePathsOnly) {
    temp_dir dir;
    write_file(dir.file("abs"), "absolute");
    // With "/" as the root, only absolute names are taken: relative, empty and drive-letter names
    // throw file_not_found, carrying the name as given.
    dir_archive archive("/");
    EXPECT_EQ(archive.read(dir.file("abs")), "absolute");
    EXPECT_EQ(archive.resolve("/"), bfs::path("/"));
    for (const char* name : {"x", "", "C:/x", "C:"}) {
        try {
            archive.resolve(name);
            ADD_FAILURE() << name;
        } catch (const file_not_found& e) {
            EXPECT_EQ(*boost::get_error_info<file_name_info>(e), name);
        }
    }
    EXPECT_THROW(archive.list_prefix("x"), file_not_found);
    // An absolute prefix lists whole absolute names.
    EXPECT_EQ(archive.list_prefix(dir.path().string() + "/ab"), fs::name_list{dir.file("abs")});
}

TEST(DirArchive, StreamModes) {
    temp_dir dir;
    write_file(dir.file("crlf"), "a\r\nb");
    dir_archive archive(dir.path().string());
    // Text mode gives the bytes unchanged, "\r\n" included.
    EXPECT_EQ(drain(archive.open_streambuf("crlf", fs::open_mode::read | fs::open_mode::text)), "a\r\nb");
    EXPECT_THROW(archive.open_streambuf("new/dirs/f", fs::open_mode::read | fs::open_mode::write),
                 file_not_found);
    // The failed read-write open of a missing file still created its parent folders.
    EXPECT_TRUE(bfs::is_directory(dir.file("new/dirs")));
    // An open mode of 0 is refused, and a folder can neither be opened, read nor reported as
    // existing.
    EXPECT_THROW(archive.open_streambuf("crlf", 0), file_not_found);
    EXPECT_THROW(archive.open_streambuf("new", fs::open_mode::read), file_not_found);
    EXPECT_THROW(archive.read("new"), file_not_found);
    EXPECT_THROW(archive.read("missing"), file_not_found);
    EXPECT_FALSE(archive.exists("new"));

    {
        fs::generic_stream<std::ostream> out(archive.open_streambuf("w/out.txt", fs::open_mode::write));
        out << "written directly";
    }
    EXPECT_EQ(read_file(dir.file("w/out.txt")), "written directly");
}

TEST(DirArchive, AWriteModeOpenWaitsForQueuedWritesOfTheName) {
    temp_dir dir;
    dir_archive archive(dir.path().string());
    archive.write("f", "queued");
    {
        // A write-mode open first lands the queued write, so the direct content goes in after it
        // and stays; the flush that follows has nothing left to overwrite it.
        fs::generic_stream<std::ostream> out(archive.open_streambuf("f", fs::open_mode::write));
        out << "direct";
    }
    archive.flush();
    EXPECT_EQ(read_file(dir.file("f")), "direct");
    EXPECT_EQ(archive.read("f"), "direct");
}

TEST(DirArchive, TopLevelNamesOfTheCurrentDirectory) {
    // The process id keeps the name distinct from other runs in the shared working folder.
    const std::string name = "dir_archive_test_" + std::to_string(::getpid());
    // An empty root resolves names against the current working folder.
    dir_archive archive("");
    {
        fs::generic_stream<std::ostream> out(archive.open_streambuf(name, fs::open_mode::write));
        out << "top";
    }
    EXPECT_EQ(archive.read(name), "top");
    EXPECT_EQ(archive.list_prefix(name), fs::name_list{name});
    archive.write(name, "again");
    archive.flush();
    EXPECT_EQ(read_file(name), "again");
    archive.remove(name);
    // The queued write left a backup beside the file, so it is removed too.
    archive.remove(name + ".bak");
    EXPECT_FALSE(bfs::exists(name));
}

TEST(DirArchive, ReadsWholeBlocksExactly) {
    temp_dir dir;
    // 8192 bytes are two blocks of 4096, and the marker sits on the last byte of the first one; a
    // byte lost or repeated at the block boundary shows up in the comparison.
    std::string content(8192, 'q');
    content[4095] = 'e';
    write_file(dir.file("blocks"), content);
    dir_archive archive(dir.path().string());
    EXPECT_EQ(archive.read("blocks"), content);
    write_file(dir.file("empty"), "");
    EXPECT_EQ(archive.read("empty"), "");
}

}  // namespace
}  // namespace morvane
