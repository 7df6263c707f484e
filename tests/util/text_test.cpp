// Tests of text decoding (marks, UTF-16, validation, line ends) and of wide names.
#include "util/text.h"

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

// A leading UTF-8 mark is dropped, and UTF-16 marked text in either byte order is converted to
// UTF-8. A trailing odd byte is dropped, so `FF FE 41` gives "". Line ends become LF: CR LF is one
// end, while a lone CR and LF CR each count per byte, as `"a\r\r\nb\r"` and `"a\n\rb\r\n"` both
// show. NUL bytes are kept.
TEST(DecodeText, MarksConversionAndLineEnds)
{
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF" "abc", "abc"},
        {std::string("\xFF\xFE", 2), ""},
        {std::string("\xFF\xFE\x41", 3), ""},
        {std::string("\xFF\xFE\x41\x00\x0D\x00\x0A\x00", 8), "A\n"},
        {std::string("\xFE\xFF\x00\x41\x00", 5), "A"},
        {std::string("\xFE\xFF\x20\xAC\x00\x0D", 6), "\xE2\x82\xAC\n"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
        {"a\r\r\nb\r", "a\n\nb\n"},
        {"a\n\rb\r\n", "a\n\nb\n"},
        {std::string("x\0y\r", 4), std::string("x\0y\n", 4)},
        {"plain \xC3\xA9t\xC3\xA9", "plain \xC3\xA9t\xC3\xA9"},
    };
    // Valid input of every kind must log nothing.
    log_capture log;
    for (const auto& c : cases)
        EXPECT_EQ(decode_text(c.bytes), c.text);
    EXPECT_EQ(log.size(), 0u);
}

// Malformed UTF-8 is returned rather than rejected. Only a leading mark is stripped and a final CR
// LF becomes LF, and exactly one line is logged.
TEST(DecodeText, MalformedUtf8IsLoggedOnceAndKept)
{
    const struct {
        std::string bytes;
        std::string shown;  // as the log line shows the text
    } cases[] = {
        {"\xEF\xBB", R"(\xef\xbb)"},
        {"\xC0\x80", R"(\xc0\x80)"},
        {"\xED\xA0\x80", R"(\xed\xa0\x80)"},
        {"\xF4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
        {"ends \xE2\x82", R"(ends \xe2\x82)"},
        {"two \xFF and \xFE\r\n", R"(two \xff and \xfe\x0d\x0a)"},
        {"\xEF\xBB\xBF\xFF\xFE", R"(\xff\xfe)"},
    };
    for (const auto& c : cases) {
        log_capture log;
        const std::string text = decode_text(c.bytes);
        // With two bytes `"\xEF\xBB"` the three-byte compare fails, so a partial mark is kept and
        // counted as malformed.
        const std::string unmarked = c.bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? c.bytes.substr(3) : c.bytes;
        ASSERT_EQ(log.size(), 1u) << c.bytes;
        EXPECT_EQ(log.messages(3), std::vector<std::string>{"Invalid utf8: " + c.shown});
        std::string expected = unmarked;
        // Only a final CR LF is collapsed, by erasing its CR. The log still shows the original
        // bytes, as `\x0d\x0a` in the `"two"` case.
        if (boost::algorithm::ends_with(expected, "\r\n"))
            expected.erase(expected.size() - 2, 1);
        EXPECT_EQ(text, expected);
    }
}

// Malformed text comes from outside: its log line must not carry terminal controls or a whole
// large file. Control characters (C0, DEL, C1) and malformed bytes are escaped, a backslash is
// doubled, well-formed characters stay, and only the first 256 bytes at most are shown, cut
// between characters.
TEST(DecodeText, MalformedTextIsLoggedEscapedAndCut)
{
    // 256 bytes is the most a log line shows.
    const std::string a256(256, 'a');
    std::string escaped_escapes;
    // One `\xFF` plus 255 escape bytes makes the 256 bytes shown from the megabyte input.
    for (int i = 0; i < 255; ++i)
        escaped_escapes += R"(\x1b)";
    const struct {
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"\xFF\x1B]0;owned\x07\x1B[2J\tline\nforged\\x1b \x7F\xC2\x9B\xC3\xA9",
         R"(\xff\x1b]0;owned\x07\x1b[2J\x09line\x0aforged\\x1b \x7f\xc2\x9b)" "\xC3\xA9"},
        {a256 + "\xFF", a256 + "... (257 bytes)"},
        {"\xFF" + a256.substr(1), R"(\xff)" + a256.substr(1)},
        // The cut falls before a well-formed character it would split, and within a malformed one.
        {a256.substr(1) + "\xC3\xA9\xFF", a256.substr(1) + "... (258 bytes)"},
        {a256.substr(2) + "\xE2\x82\xAC\xFF", a256.substr(2) + "... (258 bytes)"},
        {a256.substr(3) + "\xE2\x82\xAC\xFF", a256.substr(3) + "\xE2\x82\xAC... (257 bytes)"},
        {a256.substr(1) + "\xE2\x82" + a256, a256.substr(1) + R"(\xe2... (513 bytes))"},
        {"\xFF" + std::string(1 << 20, '\x1B'), R"(\xff)" + escaped_escapes + "... (1048577 bytes)"},
    };
    // Cut examples: 256 a's plus `FF` is 257 bytes, so the 256 a's are followed by the size
    // suffix. In 255 a's plus é, é would span bytes 256 and 257, so it is cut before. In 253 a's
    // plus €, € ends at byte 256 and stays. A malformed `E2 82` starting at byte 256 shows only
    // `\xe2`.
    for (const auto& c : cases) {
        log_capture log;
        // None of these inputs holds CR, so the decoded text keeps the input's exact length.
        EXPECT_EQ(decode_text(c.bytes).size(), c.bytes.size());  // the text itself is kept whole
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.messages(3), std::vector<std::string>{"Invalid utf8: " + c.shown});
        // Escaping must leave no raw ESC in the captured line's text.
        EXPECT_EQ(log.lines()[0].second.find('\x1B'), std::string::npos);
    }
}

// The cases are a lone low surrogate, a high surrogate at the end, and a big-endian high surrogate
// followed by `A`. Unlike malformed UTF-8, each one throws instead of logging.
TEST(DecodeText, UnpairedSurrogatesThrow)
{
    EXPECT_THROW(decode_text(std::string("\xFF\xFE\x00\xDE", 4)), utf8::invalid_utf16);
    EXPECT_THROW(decode_text(std::string("\xFF\xFE\x3D\xD8", 4)), utf8::invalid_utf16);
    EXPECT_THROW(decode_text(std::string("\xFE\xFF\xD8\x3D\x00\x41", 6)), utf8::invalid_utf16);
}

// Conversion is strict, and each kind of fault has its own utf8cpp exception. A character above
// U+FFFF becomes a surrogate pair.
TEST(WideText, Utf8ToWide)
{
    EXPECT_EQ(utf8_to_wide(""), u"");
    EXPECT_EQ(utf8_to_wide("\xE2\x82\xAC"), u"\u20AC");
    EXPECT_EQ(utf8_to_wide("\xF0\x9F\x98\x80"), (wide_string{0xD83D, 0xDE00}));
    EXPECT_THROW(utf8_to_wide("\x80"), utf8::invalid_utf8);
    EXPECT_THROW(utf8_to_wide("\xC0\x80"), utf8::invalid_utf8);
    EXPECT_THROW(utf8_to_wide("\xE2\x82"), utf8::not_enough_room);
    EXPECT_THROW(utf8_to_wide("\xED\xA0\x80"), utf8::invalid_code_point);
}

// Converting back to narrow text also turns CR LF into LF. A lone low surrogate throws.
TEST(WideText, WideToNarrow)
{
    log_capture log;
    EXPECT_EQ(wide_to_narrow(u""), "");
    EXPECT_EQ(wide_to_narrow(u"a\u20AC\r\nb"), "a\xE2\x82\xAC\nb");
    EXPECT_EQ(wide_to_narrow(utf8_to_wide("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
    EXPECT_EQ(log.size(), 0u);
    EXPECT_THROW(wide_to_narrow(wide_string{0xDE00}), utf8::invalid_utf16);
}

// Each test gets a fresh temporary directory as its root.
class CreateParentDirectories : public ::testing::Test {
protected:
    temp_dir dir;
    const boost::filesystem::path root{dir.path().string()};
};

// The given path is returned unchanged. Every parent, including the non-ASCII one, is created, but
// not the final element. A repeat call on existing parents returns the same path without throwing.
TEST_F(CreateParentDirectories, CreatesParentsButNotTheLastElement)
{
    const std::string path = (root / "a" / "\xC3\xA9t\xC3\xA9" / "file.txt").string();
    const boost::filesystem::path made = create_parent_directories(path);
    EXPECT_EQ(made.string(), path);
    EXPECT_TRUE(boost::filesystem::is_directory(root / "a" / "\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(boost::filesystem::exists(made));
    EXPECT_EQ(create_parent_directories(path), made);  // existing parents are fine
}

// A bare name with no parent throws. An invalid UTF-8 element throws before any directory is made,
// as the check that follows confirms. A regular file standing where a parent must go makes
// creation fail.
TEST_F(CreateParentDirectories, Failures)
{
    EXPECT_THROW(create_parent_directories("file.txt"), boost::filesystem::filesystem_error);
    EXPECT_THROW(create_parent_directories((root / "x\x80" / "f").string()), utf8::invalid_utf8);
    EXPECT_FALSE(boost::filesystem::exists(root / "x\x80"));
    const boost::filesystem::path blocker = root / "plain";
    write_file(blocker.string(), "x");
    EXPECT_THROW(create_parent_directories((blocker / "sub" / "f").string()), boost::filesystem::filesystem_error);
}

}  // namespace
}  // namespace morvane
