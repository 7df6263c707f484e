// Hex codec with a tolerant digit table for text typed or copied from other scripts.
#include "util/hex.h"

#include "util/exception.h"

#include <boost/unordered_map.hpp>
#include <utf8cpp/utf8.h>

#include <cstdint>
#include <initializer_list>

namespace morvane {

namespace {

// The line its failure has always recorded.
constexpr int illegal_digit_throw_line = 90;

typedef boost::unordered_map<uint32_t, uint8_t> digit_table;

void add_run(digit_table& table, uint32_t first, uint8_t first_value, int count)
{
    for (int i = 0; i < count; ++i)
        table.emplace(first + static_cast<uint32_t>(i), static_cast<uint8_t>(first_value + i));
}

void add_group(digit_table& table, uint8_t value, std::initializer_list<uint32_t> code_points)
{
    for (const uint32_t code_point : code_points)
        table.emplace(code_point, value);
}

digit_table make_digit_table()
{
    digit_table table;
    add_run(table, 0x0030, 0, 10);  // 0-9
    add_run(table, 0x2080, 0, 10);  // subscript zero to nine
    add_run(table, 0x2070, 0, 1);   // superscript zero
    add_run(table, 0x2074, 4, 6);   // superscript four to nine
    add_run(table, 0x00B2, 2, 2);   // superscript two and three
    add_run(table, 0x2160, 1, 10);  // Roman numerals one to ten
    add_run(table, 0x2170, 1, 10);  // small Roman numerals one to ten
    add_run(table, 0x0061, 10, 6);  // a-f
    add_run(table, 0x0041, 10, 6);  // A-F
    add_run(table, 0x249C, 10, 6);  // parenthesised small a-f
    add_run(table, 0x24B6, 10, 6);  // circled capital A-F
    add_run(table, 0x24D0, 10, 6);  // circled small a-f
    add_group(table, 0, {0x006F, 0x004F, 0x00D8, 0x00F8, 0x0398, 0x039F, 0x03A6, 0x041E, 0x0424, 0x043E, 0x0444,
                         0x04E8, 0x04E9});
    add_group(table, 1, {0x006C, 0x004C, 0x007C, 0x0021, 0x0399, 0x03B9, 0x0406, 0x0456, 0x2097, 0x00B9});
    add_group(table, 10, {0x0391, 0x03B1, 0x0410, 0x0430, 0x2090});
    add_group(table, 11, {0x0392, 0x03B2, 0x0411, 0x0412, 0x0431, 0x0432});
    add_group(table, 12, {0x03C2, 0x03F2, 0x0421});
    add_group(table, 14, {0x0395, 0x03B5, 0x0415, 0x0435, 0x2091});
    return table;
}

uint8_t decode_hex_digit(uint32_t code_point)
{
    // Built once, thread-safely, then only read.
    static const digit_table table = make_digit_table();
    const auto found = table.find(code_point);
    if (found == table.end())
        MORVANE_THROW_AT_LINE(data_error("Illegal hex digit"), illegal_digit_throw_line);
    return found->second;
}

char nibble_character(unsigned nibble)
{
    return static_cast<char>(nibble < 10 ? 0x30 + nibble : 0x57 + nibble);
}

}  // namespace

std::string hex_encode(const std::string& bytes)
{
    std::string out(bytes.size() * 2, '\0');
    char* next = &out[0];
    for (const char c : bytes) {
        const unsigned byte = static_cast<unsigned char>(c);
        *next++ = nibble_character(byte >> 4);
        *next++ = nibble_character(byte & 0x0F);
    }
    return out;
}

std::string hex_decode(const std::string& text)
{
    std::string out;
    auto it = text.begin();
    while (it != text.end()) {
        // The high digit is looked up before the low one is read, so a bad high digit is
        // reported even when the text then ends.
        const uint8_t high = decode_hex_digit(utf8::next(it, text.end()));
        const uint8_t low = decode_hex_digit(utf8::next(it, text.end()));
        out += static_cast<char>(high * 16 + low);
    }
    return out;
}

}  // namespace morvane
