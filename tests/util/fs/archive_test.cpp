// Tests of the archive interface's default operations, through the packed archive that keeps them.
#include "util/fs/archive.h"

#include <gtest/gtest.h>

#include <istream>
#include <memory>
#include <sstream>

#include "tests/support/log_capture.h"
#include "tests/util/fs/drain.h"
#include "tests/util/fs/pack_writer.h"
#include "util/exception.h"
#include "util/fs/res_archive.h"

namespace morvane {
namespace {

using namespace test_support;
using fs_test::drain;

// A UTF-16 little-endian byte-order mark followed by "hi\r\n" in UTF-16LE. The length is given
// explicitly because of the embedded NULs.
const std::string utf16_text("\xFF\xFE" "h\0i\0\r\0\n\0", 10);

std::shared_ptr<fs::archive> sample_archive() {
    std::vector<fs_test::pack_member> members;
    // "ab" and "abc/d" share a prefix with "a", so listing must match by directory and not by
    // string prefix.
    for (const char* name : {"a", "a/b", "a/c/d", "ab", "abc/d", "utf16"}) {
        fs_test::pack_member m;
        m.name = name;
        m.content = std::string(name) == "utf16" ? utf16_text : std::string("content of ") + name;
        members.push_back(m);
    }
    return std::make_shared<fs::res_archive>(
        new std::stringbuf(fs_test::make_pack(members), std::ios_base::in));
}

TEST(Archive, ListGivesNamesBelowTheDirectoryOnly) {
    const auto archive = sample_archive();
    // Names come back relative to the directory and include nested ones such as "c/d", while "ab"
    // is excluded.
    EXPECT_EQ(archive->list("a"), (fs::name_list{"b", "c/d"}));
    EXPECT_EQ(archive->list("abc"), (fs::name_list{"d"}));
    EXPECT_TRUE(archive->list("nothing").empty());
    // The empty name is the archive's root.
    EXPECT_EQ(archive->list(""), (fs::name_list{"a", "a/b", "a/c/d", "ab", "abc/d", "utf16"}));
}

TEST(Archive, OpenForWritingIsRefusedByALineButServesTheContent) {
    const auto archive = sample_archive();
    log_capture log;
    std::unique_ptr<std::streambuf> buffer(archive->open_streambuf("ab", fs::open_mode::write));
    // Opening for writing on this read-only archive logs one level-3 line but still returns a
    // buffer over the stored content.
    EXPECT_EQ(log.messages(3), std::vector<std::string>{
                                   "Cannot open file 'ab' for writing: archive not configured for writing."});
    std::ostream(buffer.get()) << "XY";
    buffer->pubseekpos(0);
    std::istream in(buffer.get());
    std::string content;
    std::getline(in, content);
    // "XY" overwrote the first two bytes of "content of ab" in the buffer only; the archive's own
    // content stays as it was, as the next line shows.
    EXPECT_EQ(content, "XYntent of ab");
    EXPECT_EQ(archive->read("ab"), "content of ab");
}

TEST(Archive, TextModeDecodesAndReadModeDoesNot) {
    const auto archive = sample_archive();
    // Text mode removes the byte-order mark, decodes UTF-16 and turns "\r\n" into "\n". Read mode
    // returns the raw bytes.
    EXPECT_EQ(drain(archive->open_streambuf("utf16", fs::open_mode::read | fs::open_mode::text)), "hi\n");
    EXPECT_EQ(drain(archive->open_streambuf("utf16", fs::open_mode::read)), utf16_text);
    EXPECT_EQ(archive->read_text("utf16"), "hi\n");
    std::string out = "old";
    archive->read_text("utf16", out);
    // The output overload replaces what out held before.
    EXPECT_EQ(out, "hi\n");
}

TEST(Archive, OpeningAMissingFileThrowsAfterTheRefusal) {
    const auto archive = sample_archive();
    log_capture log;
    EXPECT_THROW(archive->open_streambuf("missing", fs::open_mode::read), file_not_found);
    // A missing file opened for reading throws without logging.
    EXPECT_EQ(log.size(), 0u);
    EXPECT_THROW(archive->open_streambuf("missing", fs::open_mode::write), file_not_found);
    // For writing, the refusal is logged before the missing file throws, so the mode check comes
    // before the lookup.
    EXPECT_EQ(log.size(), 1u);
    EXPECT_THROW(archive->read_text("missing"), file_not_found);
}

}  // namespace
}  // namespace morvane
