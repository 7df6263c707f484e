// Tests of the Base64 codec: RFC 4648 vectors, line breaking, lenient decoding and its failures.
#include "util/base64.h"

#include "tests/support/thrown_at.h"
#include "util/exception.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace morvane {
namespace {

using namespace test_support;

// Each case is checked both ways: encoding the bytes must give exactly the text, closing line end
// included, and decoding that text must give the bytes back. Empty input encodes to an empty
// string with no line end.
TEST(Base64, Rfc4648Vectors)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg==\n"},
        {"fo", "Zm8=\n"},
        {"foo", "Zm9v\n"},
        {"foob", "Zm9vYg==\n"},
        {"fooba", "Zm9vYmE=\n"},
        {"foobar", "Zm9vYmFy\n"},
        {"abc", "YWJj\n"},
        {"a", "YQ==\n"},
        {"ab", "YWI=\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64_encode(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
    }
}

// 48 bytes are 16 groups of three, which fill one 64-character line. So 49 bytes put the last byte
// alone on a second, padded line, and 96 bytes make exactly two full lines.
TEST(Base64, BreaksLinesAtSixtyFourCharacters)
{
    const std::string line(64, 'A');
    EXPECT_EQ(base64_encode(std::string(48, '\0')), line + "\n");
    EXPECT_EQ(base64_encode(std::string(49, '\0')), line + "\nAA==\n");
    EXPECT_EQ(base64_encode(std::string(96, '\0')), line + "\n" + line + "\n");
    // A whole group and a short one after a full line.
    EXPECT_EQ(base64_encode(std::string(48, '\0') + "foob"), line + "\nZm9vYg==\n");
}

// Decoding accepts missing, short or extra padding and blank lines or line ends anywhere. The "+/"
// and "-_" spellings decode to the same bytes, and a lone leftover character yields no byte.
TEST(Base64, DecodesLeniently)
{
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"YQ==", "a"},
        {"YQ=", "a"},
        {"YQ===", "a"},
        {"YQ", "a"},
        {"YQ==\n\n", "a"},
        {"YR==", "a"},  // leftover low bits are dropped whatever their values
        {"Y", ""},
        {"\nY\nW\nJj", "abc"},
        {"+/+/", "\xFB\xFF\xBF"},
        {"-_-_", "\xFB\xFF\xBF"},
        {"", ""},
        {"=", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
}

// Each case names the source line and function where base64.cpp records its throw. Characters
// outside the alphabet, such as carriage return, space, tab or a dot, fail inside decode_value,
// while text after padding fails in base64_decode itself.
TEST(Base64, IllegalCharactersThrowWithTheirLines)
{
    const struct {
        const char* text;
        int line;
        const char* function;
    } cases[] = {
        {"YWJj\r\n", 39, "decode_value"},
        {"YW Jj", 39, "decode_value"},
        {"YW\tJj", 39, "decode_value"},
        {"YW.j", 39, "decode_value"},
        {"YWJj\xC3\xA9Jj", 39, "decode_value"},  // bytes above 127 are not Base64 either
        {"YQ==YQ==", 89, "base64_decode"},
        {"YQ=\r", 89, "base64_decode"},
    };
    for (const auto& c : cases) {
        try {
            base64_decode(c.text);
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const data_error& e) {
            const std::string* description = boost::get_error_info<error_description_info>(e);
            ASSERT_NE(description, nullptr);
            EXPECT_EQ(*description, "Illegal base64 character");
            EXPECT_TRUE(thrown_at(e, KELM_SOURCE_DIR "/util/base64.cpp", c.line, c.function)) << c.text;
        }
    }
}

// The fixed seed makes all 300 rounds the same on every run; lengths run from 0 to 199 bytes.
TEST(Base64, RandomBytesRoundTrip)
{
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 200, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        const std::string text = base64_encode(bytes);
        ASSERT_EQ(base64_decode(text), bytes);
        // Lines start every 65 characters, 64 plus the line end, so from each start a line end
        // must come within 64 characters.
        for (std::size_t start = 0; start < text.size(); start += 65)
            ASSERT_LE(text.find('\n', start) - start, 64u);
    }
}

}  // namespace
}  // namespace morvane
