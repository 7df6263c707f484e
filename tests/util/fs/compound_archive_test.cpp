// Tests of the compound archive: members searched in order, writes to the first directory.
#include "util/fs/compound_archive.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thrown_at.h"
#include "tests/util/fs/pack_writer.h"
#include "util/exception.h"

namespace morvane {
namespace {

using namespace test_support;
using fs::compound_archive;
using fs_test::make_pack;
using fs_test::member;
using fs_test::pack_member;

TEST(CompoundArchive, WithoutMembersNothingIsThere) {
    compound_archive archive;
    log_capture log;
    try {
        archive.read("x");
        FAIL();
    } catch (const file_not_found& e) {
        EXPECT_EQ(*boost::get_error_info<file_name_info>(e), "x");
        // thrown_at checks the source file and line recorded when the error was thrown.
        EXPECT_TRUE(thrown_at(e, "util/fs/compound_archive.cpp", 20));
    }
    EXPECT_FALSE(archive.exists("x"));
    EXPECT_TRUE(archive.list_prefix("").empty());
    // With no directory to write to, a write logs a refusal instead of throwing.
    archive.write("x", "data");
    EXPECT_EQ(log.messages(3),
              std::vector<std::string>{"Cannot write file 'x': archive not configured for writing."});
}

TEST(CompoundArchive, SearchesInOrderAndWritesToTheFirstDirectory) {
    temp_dir dir;
    write_file(dir.file("pack"), make_pack({member("shared", "from pack"), member("p/only", "p")}));
    write_file(dir.file("one/shared"), "from one");
    write_file(dir.file("one/d/one_only"), "1");
    write_file(dir.file("two/two_only"), "2");
    write_file(dir.file("two/d/one_only"), "hidden");

    // Members are searched in the order they were added: pack, then "one", then "two".
    compound_archive archive;
    EXPECT_TRUE(archive.add_res_archive(dir.file("pack")));
    archive.add_dir_archive(dir.file("one"));
    archive.add_dir_archive(dir.file("two"));
    // "shared" exists in both the pack and "one", and the pack wins. "d/one_only" in "one" hides
    // the copy in "two".
    EXPECT_EQ(archive.read("shared"), "from pack");
    EXPECT_EQ(archive.read("d/one_only"), "1");
    EXPECT_EQ(archive.read("two_only"), "2");
    EXPECT_TRUE(archive.exists("p/only"));
    EXPECT_FALSE(archive.exists("nowhere"));
    // Names from all members are merged into one sorted list without duplicates, so "d/one_only"
    // appears once.
    EXPECT_EQ(archive.list_prefix(""),
              (fs::name_list{"d/one_only", "p/only", "shared", "two_only"}));
    EXPECT_EQ(archive.list("d"), fs::name_list{"one_only"});

    archive.write("two_only", "written");
    // The write goes to "one", the first directory, which is searched before "two", so the new
    // file hides two's copy.
    EXPECT_EQ(archive.read("two_only"), "written");  // the write target comes before "two"

    log_capture log;
    archive.remove("shared");
    archive.rename("shared", "other");
    EXPECT_EQ(log.messages(3),
              (std::vector<std::string>{
                  "Cannot remove file 'shared': archive not configured for writing.",
                  "Cannot rename file 'shared' to 'other': archive not configured for writing."}));
    // After the refused remove and rename, the file is still served from the pack.
    EXPECT_EQ(archive.read("shared"), "from pack");
}

TEST(CompoundArchive, WritesLandInTheFirstDirectoryWhenItGoes) {
    temp_dir dir;
    write_file(dir.file("two/f"), "2");
    {
        compound_archive archive;
        archive.add_dir_archive(dir.file("one"));
        archive.add_dir_archive(dir.file("two"));
        archive.write("f", "written");
    }
    // The write reaches disk in "one", which did not exist before, by the time the archive is
    // destroyed. The file in "two" keeps its old content.
    EXPECT_EQ(read_file(dir.file("one/f")), "written");
    EXPECT_EQ(read_file(dir.file("two/f")), "2");
}

TEST(CompoundArchive, AnEarlierMemberThatFailsHidesLaterOnes) {
    temp_dir dir;
    pack_member damaged = member("x", "bad");
    damaged.damage_digest = true;
    write_file(dir.file("pack"), make_pack({damaged}));
    write_file(dir.file("d/x"), "good");
    compound_archive archive;
    ASSERT_TRUE(archive.add_res_archive(dir.file("pack")));
    archive.add_dir_archive(dir.file("d"));
    // The first member that holds the name decides: its failed digest check throws data_error
    // instead of falling through to the good copy in "d".
    EXPECT_THROW(archive.read("x"), data_error);
}

TEST(CompoundArchive, AnInvalidPackIsNotAdded) {
    temp_dir dir;
    write_file(dir.file("not_a_pack"), "just some text here");
    compound_archive archive;
    log_capture log;
    EXPECT_FALSE(archive.add_res_archive(dir.file("not_a_pack")));
    EXPECT_FALSE(archive.add_res_archive(dir.file("missing")));
    // The two rejected paths log three level-3 lines between them, and neither pack is added.
    EXPECT_EQ(log.messages(3).size(), 3u);
    EXPECT_TRUE(archive.list_prefix("").empty());
}

}  // namespace
}  // namespace morvane
