// Tests of nodes, the node cache and the mounts, with packed archive files entered as directories.
#include "util/fs/node.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/make_shared.hpp>
#include <unistd.h>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "tests/util/fs/pack_writer.h"
#include "util/exception.h"
#include "util/fs/dir_archive.h"
#include "util/fs/generic_stream.h"

namespace morvane {
namespace {

using namespace test_support;
using fs::node;
using fs_test::make_pack;
using fs_test::member;
using fs_test::pack_member;

// A mount of its own over a fresh directory, so tests do not meet each other's nodes.
struct mounted_dir {
    // Each test uses a mount name of its own, so its nodes never meet another test's nodes.
    explicit mounted_dir(const std::string& mount_name) : name(mount_name) {
        node::mount(name, boost::make_shared<fs::dir_archive>(dir.path().string()));
    }
    // The mount name and the inner name are joined as text with a single '/'.
    std::string operator/(const std::string& inner) const { return name + "/" + inner; }

    temp_dir dir;
    std::string name;
};

// Returns the file name attached to the exception.
std::string file_name_of(const file_not_found& e) {
    return *boost::get_error_info<file_name_info>(e);
}

TEST(Node, MountsAndNamesWithoutNodes) {
    // The empty name has no node.
    EXPECT_FALSE(node::get(""));
    // Each built-in mount yields the same node on both calls, and it has no parent.
    for (const char* mount : {"ROOT", "PWD", "BASE"}) {
        const auto first = node::get(mount);
        ASSERT_TRUE(first) << mount;
        EXPECT_EQ(first, node::get(mount));
        EXPECT_FALSE(first->parent());
    }
    EXPECT_FALSE(node::get("NOPE"));
    // An unknown mount alone has no node, but a name below it gets an orphan node. The orphan acts
    // as a missing file: removing it does nothing, and reading, writing and opening throw with the
    // full name.
    const auto orphan = node::get("NOPE/x");
    ASSERT_TRUE(orphan);
    EXPECT_FALSE(orphan->exists());
    orphan->remove();
    EXPECT_TRUE(orphan->list().empty());
    try {
        orphan->read();
        FAIL();
    } catch (const file_not_found& e) {
        EXPECT_EQ(file_name_of(e), "NOPE/x");
    }
    EXPECT_THROW(orphan->write("x"), file_not_found);
    EXPECT_THROW(orphan->open_streambuf(fs::open_mode::read), file_not_found);
}

TEST(Node, ReadsAndWritesThroughTheMount) {
    mounted_dir m("NODE_RW");
    write_file(m.dir.file("data/a.txt"), "alpha");
    const auto a = node::get(m / "data/a.txt");
    EXPECT_TRUE(a->exists());
    EXPECT_EQ(a->read(), "alpha");
    EXPECT_EQ(a->parent(), node::get(m / "data"));
    EXPECT_EQ(a->leaf(), "a.txt");

    // The write is held until flush_all pushes it to the disk.
    node::get(m / "out/b.txt")->write("beta");
    node::flush_all();
    EXPECT_EQ(read_file(m.dir.file("out/b.txt")), "beta");
    EXPECT_EQ(node::get(m / "data")->list(), fs::name_list{"a.txt"});
    // Listing the mount gives inner names of files in all subdirectories, while listing "data"
    // gives only leaf names.
    EXPECT_EQ(node::get(m.name)->list(), (fs::name_list{"data/a.txt", "out/b.txt"}));
    {
        fs::generic_stream<std::istream> in(a->open_streambuf(fs::open_mode::read));
        std::string word;
        in >> word;
        EXPECT_EQ(word, "alpha");
    }
    a->remove();
    EXPECT_FALSE(a->exists());
    // Inner names are the archive's: the missing file is named as the archive knows it.
    try {
        node::get(m / "data/missing")->read();
        FAIL();
    } catch (const file_not_found& e) {
        EXPECT_EQ(file_name_of(e), "data/missing");
    }
}

// Names are not normalised: "x" and "./x" are different nodes over one file. A trailing '/' gives
// an empty leaf. ".." and a doubled slash both fail.
TEST(Node, NamesAreVerbatimAndCannotLeaveTheMount) {
    mounted_dir m("NODE_VERBATIM");
    write_file(m.dir.file("x"), "x");
    EXPECT_NE(node::get(m / "x"), node::get(m / "./x"));
    EXPECT_EQ(node::get(m.name + "/")->leaf(), "");
    EXPECT_EQ(node::get(m / "./x")->read(), "x");
    EXPECT_THROW(node::get(m / "../x")->read(), file_not_found);
    EXPECT_THROW(node::get(m.name + "//etc/hostname")->read(), file_not_found);
}

TEST(Node, OverlongNamesHaveNoNode) {
    // Every part of a name becomes a node holding its full name, so a hostile name of thousands
    // of parts would exhaust the stack and the memory; no file on the disk has such a name.
    std::string deep = "PWD";
    // This builds "PWD/a/a/..." to at least 100000 characters, about 50000 parts.
    while (deep.size() < 100000) {
        deep += "/a";
    }
    EXPECT_FALSE(node::get(deep));
    // "NOPE/" is 5 characters, so 8192 - 5 letters make a name of 8192 characters, which still
    // gets a node. One more character, 8193, gets none.
    EXPECT_TRUE(node::get("NOPE/" + std::string(8192 - 5, 'a')));
    EXPECT_FALSE(node::get("NOPE/" + std::string(8192 - 4, 'a')));
}

// Under ROOT, the text after "ROOT/" is taken as the OS name. Dropping that slash gives a
// different inner name, which finds no file.
TEST(Node, RootTakesAbsolutePaths) {
    temp_dir dir;
    write_file(dir.file("abs"), "absolute");
    EXPECT_EQ(node::get("ROOT/" + dir.file("abs"))->read(), "absolute");
    EXPECT_THROW(node::get("ROOT" + dir.file("abs"))->read(), file_not_found);
}

// The file res/pack is entered as a directory of its members. "maps" is both a member and the
// prefix of "maps/a", so reading it gives the member and listing it gives "a".
TEST(Node, PackedArchiveFilesWorkAsDirectories) {
    mounted_dir m("NODE_PACK");
    write_file(m.dir.file("res/pack"),
               make_pack({member("maps/a", "map a", true), member("maps", "the maps file", true),
                          member("sounds/s", "s", true)}));
    EXPECT_EQ(node::get(m / "res/pack/maps/a")->read(), "map a");
    EXPECT_EQ(node::get(m / "res/pack/maps")->read(), "the maps file");
    EXPECT_TRUE(node::get(m / "res/pack/sounds/s")->exists());
    EXPECT_FALSE(node::get(m / "res/pack/nothing")->exists());
    EXPECT_EQ(node::get(m / "res/pack")->list(), (fs::name_list{"maps", "maps/a", "sounds/s"}));
    EXPECT_EQ(node::get(m / "res/pack/maps")->list(), fs::name_list{"a"});
    // The archive file itself is still a file of the directory.
    EXPECT_EQ(node::get(m / "res/pack")->read(), read_file(m.dir.file("res/pack")));
}

// The node for res/pack/x is probed before the pack exists and keeps that result. A fresh get
// returns the same held node, so the new file stays unseen until the pack node and the inner node
// are reset.
TEST(Node, ALaterArchiveIsSeenOnceTheOldNodesAreGoneOrReset) {
    mounted_dir m("NODE_LATE");
    auto inner = node::get(m / "res/pack/x");
    EXPECT_FALSE(inner->exists());
    write_file(m.dir.file("res/pack"), make_pack({member("x", "packed x", true)}));
    EXPECT_FALSE(node::get(m / "res/pack/x")->exists());
    node::get(m / "res/pack")->reset();
    inner->reset();
    EXPECT_EQ(inner->read(), "packed x");

    // A safe replace leaves the open archive on the old file, which keeps serving it.
    node::get(m / "res/pack")->write(make_pack({member("x", "repacked x", true)}));
    node::flush_all();
    EXPECT_EQ(inner->read(), "packed x");
    // Dropping the last holder frees the cached nodes, so the next get opens the new file.
    inner.reset();
    EXPECT_EQ(node::get(m / "res/pack/x")->read(), "repacked x");

    // Reset also forgets an archive whose file has gone.
    const auto pack = node::get(m / "res/pack");
    const auto x = node::get(m / "res/pack/x");
    EXPECT_EQ(x->read(), "repacked x");
    boost::filesystem::remove(m.dir.file("res/pack"));
    pack->reset();
    x->reset();
    EXPECT_THROW(x->read(), file_not_found);
}

TEST(Node, AProbeThatFailsOtherwiseIsTriedAgain) {
    mounted_dir m("NODE_REPROBE");
    pack_member damaged = member("inner", "bytes", true);
    // The member's stored digest has one bit flipped, so its bytes no longer match it.
    damaged.damage_digest = true;
    write_file(m.dir.file("pack"), make_pack({damaged}));
    const auto x = node::get(m / "pack/inner/x");
    // Each use probes pack/inner again, which reads the damaged member again.
    EXPECT_THROW(x->read(), data_error);
    EXPECT_THROW(x->read(), data_error);
}

// The cache hands out one node per held name, but owns none of them. Releasing the only holder
// frees the node and, with it, its parent, which only the child kept alive.
TEST(Node, TheCacheSharesHeldNodesAndKeepsNoneAlive) {
    mounted_dir m("NODE_SHARED");
    auto held = node::get(m / "a/b");
    EXPECT_EQ(held, node::get(m / "a/b"));
    EXPECT_EQ(node::get(m / "a/c")->parent(), held->parent());
    const boost::weak_ptr<node> watch = held;
    const boost::weak_ptr<node> parent = held->parent();
    held.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(parent.expired());
}

TEST(Node, BaseDirTextMovesTheBase) {
    temp_dir dir;
    // A base_dir.txt in the program directory sends the base elsewhere, and the trailing "\r\n" is
    // removed.
    write_file(dir.file("program/base_dir.txt"), dir.file("game") + "\r\n");
    write_file(dir.file("game/file"), "in game");
    EXPECT_EQ(fs::make_base_archive(dir.file("program"))->read("file"), "in game");

    // Only one line end is removed: the text "two\n\n" becomes "two\n", which is why the file is
    // written under that name.
    write_file(dir.file("program/base_dir.txt"), dir.file("two") + "\n\n");
    write_file(dir.file("two\n/file"), "with a line end");
    EXPECT_EQ(fs::make_base_archive(dir.file("program"))->read("file"), "with a line end");

    // Relative texts are taken from the current directory.
    const std::string relative = "base_dir_test_" + std::to_string(::getpid());
    write_file(relative + "/file", "relative");
    write_file(dir.file("program/base_dir.txt"), relative);
    EXPECT_EQ(fs::make_base_archive(dir.file("program"))->read("file"), "relative");
    boost::filesystem::remove_all(relative);

    // Without a base_dir.txt, the directory itself is the base.
    write_file(dir.file("plain/file"), "plain");
    EXPECT_EQ(fs::make_base_archive(dir.file("plain"))->read("file"), "plain");
}

}  // namespace
}  // namespace morvane
