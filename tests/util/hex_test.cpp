// Tests of the hex codec: RFC 4648 base16 vectors, look-alike digits and the decoder's failures.
#include "util/hex.h"

#include "tests/support/thrown_at.h"
#include "util/exception.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include <random>
#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

// Turns code points into UTF-8, so the tests can write look-alike digits as char32_t literals.
std::string utf8_of(std::u32string code_points)
{
    return utf8::utf32to8(code_points);
}

TEST(Hex, Rfc4648Base16Vectors)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""}, {"f", "66"}, {"fo", "666f"}, {"foo", "666f6f"}, {"foobar", "666f6f626172"},
    };
    // Each vector is checked in both directions: encoding the bytes and decoding the text.
    for (const auto& c : cases) {
        EXPECT_EQ(hex_encode(c.bytes), c.text);
        EXPECT_EQ(hex_decode(c.text), c.bytes);
    }
    // The encoder writes lowercase digits, while the decoder accepts both cases.
    EXPECT_EQ(hex_encode(std::string("\x00\xFF\x10\x7A", 4)), "00ff107a");
    EXPECT_EQ(hex_decode("00ff107a"), std::string("\x00\xFF\x10\x7A", 4));
    EXPECT_EQ(hex_decode("00FF107A"), std::string("\x00\xFF\x10\x7A", 4));
}

TEST(Hex, DecodesLookAlikeDigits)
{
    const struct {
        std::u32string text;
        unsigned byte;
    } cases[] = {
        {U"oO", 0x00},         {U"l!", 0x11},         {U"\u24B6\u24D1", 0xAB}, {U"\u2081\u2089", 0x19},
        {U"\u2163\u2169", 0x4A}, {U"\u2170\u2179", 0x1A}, {U"\u00B2\u00B3", 0x23}, {U"\u2070\u2079", 0x09},
        {U"\u00B9|", 0x11},    {U"\u2097L", 0x11},    {U"\u249C\u24A1", 0xAF}, {U"\u24BB\u24D5", 0xFF},
        {U"\u03B1\u0432", 0xAB}, {U"\u0421\u0435", 0xCE}, {U"\u03C2\u03F2", 0xCC}, {U"\u2090\u2091", 0xAE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex_decode(utf8_of(c.text)), std::string(1, static_cast<char>(c.byte))) << utf8_of(c.text);
}

// Every code point of the digit table, grouped by value; then a sweep of the blocks the table
// draws on (Latin, Greek, Cyrillic, super- and subscripts, number forms, enclosed letters) finds
// no other code point accepted.
TEST(Hex, DigitTableHasExactlyTheListedCodePoints)
{
    const std::vector<std::u32string> by_value = {
        U"0\u2080\u2070oO\u00D8\u00F8\u0398\u039F\u03A6\u041E\u0424\u043E\u0444\u04E8\u04E9",
        U"1\u2081\u2160\u2170lL|!\u0399\u03B9\u0406\u0456\u2097\u00B9",
        U"2\u2082\u00B2\u2161\u2171",
        U"3\u2083\u00B3\u2162\u2172",
        U"4\u2084\u2074\u2163\u2173",
        U"5\u2085\u2075\u2164\u2174",
        U"6\u2086\u2076\u2165\u2175",
        U"7\u2087\u2077\u2166\u2176",
        U"8\u2088\u2078\u2167\u2177",
        U"9\u2089\u2079\u2168\u2178",
        U"\u2169\u2179aA\u249C\u24B6\u24D0\u0391\u03B1\u0410\u0430\u2090",
        U"bB\u249D\u24B7\u24D1\u0392\u03B2\u0411\u0412\u0431\u0432",
        U"cC\u249E\u24B8\u24D2\u03C2\u03F2\u0421",
        U"dD\u249F\u24B9\u24D3",
        U"eE\u24A0\u24BA\u24D4\u0395\u03B5\u0415\u0435\u2091",
        U"fF\u24A1\u24BB\u24D5",
    };
    std::size_t listed = 0;
    for (std::size_t value = 0; value < by_value.size(); ++value) {
        for (const char32_t c : by_value[value]) {
            // Pairing each code point with '0' as the low digit makes the byte value × 16; for
            // example, value 10 gives 0xA0.
            const std::u32string pair = {c, U'0'};
            EXPECT_EQ(hex_decode(utf8_of(pair)), std::string(1, static_cast<char>(value * 16)))
                << std::hex << static_cast<unsigned>(c);
            ++listed;
        }
    }
    // The table's total must equal the count the sweep accepts, and since each listed code point
    // was already accepted above, the accepted set is exactly the table.
    EXPECT_EQ(listed, 121u);

    std::size_t accepted = 0;
    // The sweep covers 1 to 0x4FF, then jumps from 0x500 to 0x2000 and runs up to 0x24FF; code
    // point 0 is never tried.
    for (char32_t c = 1; c < 0x2500; ++c) {
        if (c == 0x500)
            c = 0x2000;
        try {
            hex_decode(utf8_of({c, U'0'}));
            ++accepted;
        } catch (const data_error&) {
        }
    }
    EXPECT_EQ(accepted, 121u);
}

TEST(Hex, IllegalDigitsThrowDataError)
{
    // Each text holds a character outside the digit table, in either the high or the low position.
    const std::u32string texts[] = {U"g0", U"0g", U"a b", U"\u0441a", U"a\u0394", U"\uFF10\uFF10", U"0x"};
    for (const std::u32string& text : texts) {
        try {
            hex_decode(utf8_of(text));
            ADD_FAILURE() << "no exception for " << utf8_of(text);
        } catch (const data_error& e) {
            const std::string* description = boost::get_error_info<error_description_info>(e);
            ASSERT_NE(description, nullptr);
            EXPECT_EQ(*description, "Illegal hex digit");
            // Checks the throw site recorded in the exception: file, line and function.
            EXPECT_TRUE(thrown_at(e, KELM_SOURCE_DIR "/util/hex.cpp", 90, "decode_hex_digit"));
        }
    }
    // The high digit is judged before the end of the text is noticed.
    EXPECT_THROW(hex_decode("g"), data_error);
}

TEST(Hex, MalformedUtf8PassesUtfcppExceptions)
{
    // Texts of odd length run out of input when the low digit is read, and so does a cut-off
    // multibyte sequence; each surfaces utfcpp's not_enough_room unchanged.
    EXPECT_THROW(hex_decode("abc"), utf8::not_enough_room);
    EXPECT_THROW(hex_decode("a"), utf8::not_enough_room);
    EXPECT_THROW(hex_decode("a\xE2\x82"), utf8::not_enough_room);
    // Stray, lead-less or overlong byte sequences give invalid_utf8, and the last two sequences
    // encode code points that utfcpp rejects as invalid_code_point.
    EXPECT_THROW(hex_decode("ab\xFF" "0"), utf8::invalid_utf8);
    EXPECT_THROW(hex_decode("\x80" "0"), utf8::invalid_utf8);
    EXPECT_THROW(hex_decode("\xC0\xB0" "0"), utf8::invalid_utf8);
    EXPECT_THROW(hex_decode("\xED\xA0\x80" "0"), utf8::invalid_code_point);
    EXPECT_THROW(hex_decode("\xF4\x90\x80\x80" "0"), utf8::invalid_code_point);
}

TEST(Hex, RandomBytesRoundTrip)
{
    std::mt19937 random(5);
    // 200 rounds with lengths from 0 to 99 bytes, seeded with 5, so every run checks the same
    // inputs.
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 100, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        const std::string text = hex_encode(bytes);
        // Each byte becomes exactly two characters.
        ASSERT_EQ(text.size(), bytes.size() * 2);
        ASSERT_EQ(hex_decode(text), bytes);
    }
}

}  // namespace
}  // namespace morvane
