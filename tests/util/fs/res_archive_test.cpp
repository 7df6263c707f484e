// Tests of the packed archive reader against archives made by the independent test writer.
#include "util/fs/res_archive.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/support/byte_strings.h"
#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/peak_memory.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thrown_at.h"
#include "tests/util/fs/pack_writer.h"
#include "util/exception.h"

namespace morvane {
namespace {

using namespace test_support;
using fs::res_archive;
using fs_test::make_pack;
using fs_test::member;
using fs_test::pack_layout;
using fs_test::pack_magic;
using fs_test::pack_member;

// Opens an archive over an input-only, in-memory copy of the bytes, so most tests need no file.
std::unique_ptr<res_archive> open_pack(const std::string& bytes) {
    return std::unique_ptr<res_archive>(new res_archive(new std::stringbuf(bytes, std::ios_base::in)));
}

// Returns the attached description, or an empty string when none is attached, so a missing
// description fails the comparison instead of dereferencing null.
std::string description(const boost::exception& e) {
    const std::string* text = boost::get_error_info<error_description_info>(e);
    return text ? *text : std::string();
}

// About 3000 short lines of repetitive text, large enough to be worth compressing.
std::string long_text() {
    std::string s;
    for (int i = 0; i < 3000; ++i) {
        s += "line " + std::to_string(i) + "\n";
    }
    return s;
}

TEST(ResArchive, ReadsEveryVersionAndMagic) {
    struct Case {
        pack_magic magic;
        std::int32_t version;
        bool can_compress;
    };
    // The cases with version -1 never ask for a compressed member; every other case includes one.
    const Case cases[] = {
        {pack_magic::duskveil, -1, false}, {pack_magic::morvane, -1, false},
        {pack_magic::morvane, 0, true},    {pack_magic::morvane, 1, true},
        {pack_magic::morvane, 7, true},
    };
    for (const Case& c : cases) {
        // Each case is built with the directory both after and before the member data and with a
        // 5-byte gap, so the reader must follow the stored offsets rather than assume a layout.
        for (const bool directory_first : {false, true}) {
            pack_layout layout;
            layout.magic = c.magic;
            layout.version = c.version;
            layout.directory_first = directory_first;
            layout.gap = 5;
            const std::vector<pack_member> members = {
                member("maps/a", "alpha"), member("b", long_text(), c.can_compress),
                member("empty", ""), member("bin", std::string("\0\1\2", 3))};
            const auto archive = open_pack(make_pack(members, layout));
            SCOPED_TRACE(testing::Message() << "version " << c.version << " dir first " << directory_first);
            ASSERT_TRUE(archive->is_open());
            for (const pack_member& m : members) {
                EXPECT_TRUE(archive->exists(m.name));
                EXPECT_EQ(archive->read(m.name), m.content);
            }
            // "maps" is only a prefix of "maps/a"; exists matches whole member names, not
            // directories.
            EXPECT_FALSE(archive->exists("maps"));
        }
    }
}

TEST(ResArchive, PositionsWrapAroundModulo2To32) {
    // The base offset lies 256 bytes "before" the start of the file; the directory offset and the
    // member's offset add them back, so both positions only come right modulo 2^32.
    pack_member m = member("w", "wrapped");
    // The entry records offset 256; with the base set below, the member lands at (20 - 256) + 256
    // = 20, right after the header.
    m.offset = 256;
    std::string bytes = make_pack({m});
    // Drops the trailer, the directory offset followed by the base, both 32-bit little-endian, so
    // both can be replaced; the directory then lands at (20 - 256) + (7 + 256) = 27.
    bytes.resize(bytes.size() - 8);
    bytes += le32(7 + 256);                          // the directory follows 7 stored bytes
    bytes += le32(static_cast<std::uint32_t>(20 - 256));  // after the 20-byte header
    const auto archive = open_pack(bytes);
    ASSERT_TRUE(archive->is_open());
    EXPECT_EQ(archive->read("w"), "wrapped");
}

TEST(ResArchive, DigestsAreCheckedFromVersionOne) {
    pack_member damaged = member("x", "payload", true);
    damaged.damage_digest = true;
    // Version 0 carries no digest check, so the damaged member still reads; versions 1 and 2 must
    // reject it.
    for (const std::int32_t version : {0, 1, 2}) {
        pack_layout layout;
        layout.version = version;
        const auto archive = open_pack(make_pack({damaged, member("y", "fine")}, layout));
        ASSERT_TRUE(archive->is_open());
        if (version == 0) {
            EXPECT_EQ(archive->read("x"), "payload");
            continue;
        }
        try {
            archive->read("x");
            FAIL() << "digest not checked";
        } catch (const data_error& e) {
            EXPECT_EQ(description(e), "Invalid sha512 checksum on file x");
            // Besides the message, the test pins the source file and line recorded in the
            // exception as its throw site.
            EXPECT_TRUE(thrown_at(e, "util/fs/res_archive.cpp", 147));
        }
        // A failed read leaves the archive as it was.
        EXPECT_EQ(archive->read("y"), "fine");
    }
}

TEST(ResArchive, UnknownMagicIsLoggedAndShortFilesAreNot) {
    log_capture log;
    // Input long enough to hold a header but with an unknown magic: the archive stays closed and
    // level 3 gets a message plus the first 16 bytes in hex.
    const auto bad = open_pack("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_FALSE(bad->is_open());
    EXPECT_EQ(log.messages(3), (std::vector<std::string>{
                                   "Not a valid achive.",
                                   "First 16 bytes: 4142434445464748494a4b4c4d4e4f50"}));

    // This text is 15 bytes, too short to hold the magic; it is refused without logging, so the
    // log still holds only the two earlier messages.
    const auto short_file = open_pack("duskveil archiv");
    EXPECT_FALSE(short_file->is_open());
    EXPECT_EQ(log.size(), 2u);
}

TEST(ResArchive, EmptyAndNegativeEntryCountsGiveNoMembers) {
    // A zero or negative entry count opens the archive with no members, instead of closing it as
    // the huge count in DamagedDirectoriesCloseTheArchive does.
    for (const std::int32_t count : {0, -5}) {
        pack_layout layout;
        layout.entry_count = count;
        const auto archive = open_pack(make_pack({member("a", "x")}, layout));
        ASSERT_TRUE(archive->is_open());
        EXPECT_FALSE(archive->exists("a"));
        EXPECT_TRUE(archive->list_prefix("").empty());
    }
}

TEST(ResArchive, TheLastEntryOfANameWins) {
    // The later entry of a duplicate name replaces the earlier one, and the listing shows each
    // name once, sorted.
    const auto archive = open_pack(make_pack({member("n", "first"), member("m", "mid"), member("n", "second")}));
    EXPECT_EQ(archive->read("n"), "second");
    EXPECT_EQ(archive->list_prefix(""), (fs::name_list{"m", "n"}));
}

TEST(ResArchive, ZeroSizeMemberIsEmptyWithoutChecks) {
    pack_member hollow = member("hollow", "");
    // The offset near 2^32, the stored size and the damaged digest would each make a read fail; a
    // member whose size is zero skips all of those checks.
    hollow.offset = 0xFFFFFF00u;
    hollow.stored_size = 1000;
    hollow.damage_digest = true;
    const auto archive = open_pack(make_pack({hollow}));
    std::string out = "old";
    // The output string held "old"; the read replaces its contents rather than appending.
    archive->read("hollow", out);
    EXPECT_EQ(out, "");
}

TEST(ResArchive, NamesAreExactAndListedInOrder) {
    const auto archive = open_pack(make_pack(
        {member("sounds/c", "4"), member("mapsx", "3"), member("maps/b", "2"), member("maps/a", "1")}));
    // list_prefix matches full names by plain string prefix and returns them sorted, so "mapsx"
    // falls outside "maps/"; list returns the names below the directory, relative to it.
    EXPECT_EQ(archive->list_prefix("maps/"), (fs::name_list{"maps/a", "maps/b"}));
    EXPECT_EQ(archive->list_prefix(""), (fs::name_list{"maps/a", "maps/b", "mapsx", "sounds/c"}));
    EXPECT_EQ(archive->list("maps"), (fs::name_list{"a", "b"}));
    // Lookups are case-sensitive, and a trailing slash is not stripped.
    EXPECT_FALSE(archive->exists("Maps/a"));
    EXPECT_FALSE(archive->exists("maps/a/"));
}

TEST(ResArchive, ClosedArchiveHasNothing) {
    const auto archive = open_pack(make_pack({member("a", "x")}));
    // After close, reads fail with file_not_found naming the member, not with a data error.
    archive->close();
    EXPECT_FALSE(archive->is_open());
    EXPECT_FALSE(archive->exists("a"));
    try {
        archive->read("a");
        FAIL() << "closed archive read";
    } catch (const file_not_found& e) {
        EXPECT_EQ(*boost::get_error_info<file_name_info>(e), "a");
        EXPECT_TRUE(thrown_at(e, "util/fs/res_archive.cpp", 124));
    }
}

TEST(ResArchive, MembersThatRunPastTheEndAreErrors) {
    pack_member runaway = member("runaway", "0123456789");
    // The entry claims far more bytes than the archive holds.
    runaway.stored_size = 100000;
    runaway.size = 100000;
    pack_member far = member("far", "abc");
    // An offset about 2 GiB into an archive of a few hundred bytes.
    far.offset = 0x7FFFFFF0u;
    const auto archive = open_pack(make_pack({runaway, far, member("ok", "fine")}));
    ASSERT_TRUE(archive->is_open());
    for (const char* name : {"runaway", "far"}) {
        try {
            archive->read(name);
            FAIL() << name;
        } catch (const data_error& e) {
            EXPECT_EQ(description(e), std::string("File ") + name + " runs past the end of the archive");
        }
        // After each failed read, other members still read correctly.
        EXPECT_EQ(archive->read("ok"), "fine");
    }
}

TEST(ResArchive, SizesThatDifferFromTheEntryAreErrors) {
    pack_member packed = member("packed", "the real content", true);
    // The size field understates what the compressed data inflates to; bigger overstates it, and
    // raw is a stored member whose size field disagrees with its stored length.
    packed.size = 5;
    pack_member bigger = member("bigger", "abc", true);
    bigger.size = 1000;
    pack_member raw = member("raw", "0123456789");
    raw.size = 4;
    const auto archive = open_pack(make_pack({packed, bigger, raw, member("ok", "fine", true)}));
    for (const char* name : {"packed", "bigger", "raw"}) {
        std::string out = "untouched";
        try {
            archive->read(name, out);
            FAIL() << name;
        } catch (const data_error& e) {
            EXPECT_EQ(description(e), std::string("Wrong size of file ") + name);
        }
        // A failed read leaves the caller's string unchanged.
        EXPECT_EQ(out, "untouched");
    }
    EXPECT_EQ(archive->read("ok"), "fine");
}

// The digest covers only the stored bytes, so a damaged size field passes it; the read must then
// cost about what the stream really holds, not what the field claims.
TEST(ResArchive, AWrongSizeFieldCostsOnlyWhatTheStreamHolds) {
    // Random bytes from a fixed seed barely compress, so the stored stream stays about 1 MiB, and
    // every run uses the same data.
    std::mt19937 gen(7);
    std::string content(1 << 20, '\0');
    for (char& c : content) {
        c = static_cast<char>(gen());
    }
    // One claim just under 4 GiB and one of 64 MiB, both far above the 1 MiB really present.
    for (const std::uint32_t claimed : {0xFFFFFFFFu, 64u << 20}) {
        pack_member big = member("big", content, true);
        big.size = claimed;
        const auto archive = open_pack(make_pack({big}));
        const auto read_refused = [&archive] {
            try {
                archive->read("big");
            } catch (const data_error& e) {
                if (description(e) == "Wrong size of file big") {
                    return;
                }
            }
            throw std::runtime_error("no size error");
        };
        // Neither touched nor merely reserved: a system that does not overcommit refuses both.
        const long long bound = 4 * static_cast<long long>(content.size()) + (16 << 20);
        const long long touched = peak_memory_rise(read_refused);
        ASSERT_GE(touched, 0) << claimed;
        EXPECT_LE(touched, bound) << claimed;
        // Address-space growth is checked as well as resident memory, so a large allocation that
        // is reserved but never touched also fails the bound.
        const long long reserved = peak_address_space_rise(read_refused);
        ASSERT_GE(reserved, 0) << claimed;
        EXPECT_LE(reserved, bound) << claimed;
    }
}

TEST(ResArchive, CorruptCompressedMemberThrowsTheXzError) {
    // Raw bytes under an entry that says they are .xz data.
    pack_member garbage = member("garbage", "not xz at all");
    // Marks the stored bytes as compressed, so the decompressor's own error text must come back in
    // the data_error.
    garbage.compressed_field = 1;
    const auto archive = open_pack(make_pack({garbage}));
    try {
        archive->read("garbage");
        FAIL();
    } catch (const data_error& e) {
        EXPECT_EQ(description(e), "The input is not in the .xz format");
    }
}

TEST(ResArchive, DamagedDirectoriesCloseTheArchive) {
    const std::string good = make_pack({member("a", "x"), member("b", "y")});
    // Copies the good pack with its 8-byte trailer replaced by a chosen directory offset and base.
    auto with_trailer = [&](std::int32_t directory_offset, std::uint32_t base) {
        std::string bytes = good.substr(0, good.size() - 8);
        bytes += le32(static_cast<std::uint32_t>(directory_offset));
        bytes += le32(base);
        return bytes;
    };
    pack_layout huge_count;
    huge_count.entry_count = 0x7FFFFFFF;
    std::string long_name = good;
    // The first entry's name length sits right after the entry count, 4 bytes into the directory.
    const std::size_t directory = 20 + 2;
    long_name[directory + 4 + 3] = '\x7F';

    // In order: an entry count near 2^31, a huge name length, a directory offset past the end, a
    // negative directory offset, a directory cut short by 20 bytes before the trailer, and a bare
    // magic followed by 4 bytes.
    const std::string cases[] = {
        make_pack({member("a", "x")}, huge_count),
        long_name,
        with_trailer(1000000, 20),
        with_trailer(-100, 20),
        good.substr(0, good.size() - 28) + good.substr(good.size() - 8),
        std::string("duskveil archive") + "1234",
    };
    for (const std::string& bytes : cases) {
        log_capture log;
        const auto archive = open_pack(bytes);
        EXPECT_FALSE(archive->is_open());
        EXPECT_FALSE(archive->exists("a"));
        EXPECT_TRUE(archive->list_prefix("").empty());
        // Each damaged form closes the archive and logs exactly this one message at level 3.
        EXPECT_EQ(log.messages(3), std::vector<std::string>{"Damaged archive directory."});
    }
}

TEST(ResArchive, OpensFilesByPath) {
    test_support::temp_dir dir;
    test_support::write_file(dir.file("pack.duskveil"), make_pack({member("m", "from disk", true)}));
    res_archive archive(dir.file("pack.duskveil"));
    ASSERT_TRUE(archive.is_open());
    EXPECT_EQ(archive.read("m"), "from disk");

    log_capture log;
    // Opening a path that does not exist closes the archive that was open and logs the path.
    archive.open(dir.file("missing"));
    EXPECT_FALSE(archive.is_open());
    EXPECT_EQ(log.messages(3),
              std::vector<std::string>{"res_archive: Unable to open file '" + dir.file("missing") + "'"});
}

TEST(ResArchive, RefusesWritesAsEveryReadOnlyArchive) {
    const auto archive = open_pack(make_pack({member("a", "x")}));
    log_capture log;
    // Write, remove and rename each log a refusal and change nothing; the member keeps its
    // content.
    archive->write("a", "new");
    archive->remove("a");
    archive->rename("a", "b");
    EXPECT_EQ(archive->read("a"), "x");
    EXPECT_EQ(log.messages(3), (std::vector<std::string>{
                                   "Cannot write file 'a': archive not configured for writing.",
                                   "Cannot remove file 'a': archive not configured for writing.",
                                   "Cannot rename file 'a' to 'b': archive not configured for writing."}));
}

}  // namespace
}  // namespace morvane
