// Base64 codec: a line-broken encoder and a decoder that accepts both RFC 4648 alphabets.
#include "util/base64.h"

#include "util/exception.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace morvane {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int line_length = 64;

// Thrown from two places, recording the lines they have always recorded.
constexpr int decode_value_throw_line = 39;
constexpr int trailing_data_throw_line = 89;

constexpr uint8_t not_base64 = 0xFF;

struct decode_table {
    uint8_t values[256];

    constexpr decode_table() : values()
    {
        for (int i = 0; i < 256; ++i)
            values[i] = not_base64;
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(alphabet[i])] = static_cast<uint8_t>(i);
        values[static_cast<unsigned char>('-')] = 62;  // the URL-safe alphabet of RFC 4648
        values[static_cast<unsigned char>('_')] = 63;
    }
};

constexpr decode_table decode_values;

// Each of the 4096 pairs of 6-bit values as its two characters, so that a group of three bytes
// takes two lookups.
struct pair_table {
    char chars[4096][2];

    constexpr pair_table() : chars()
    {
        for (int i = 0; i < 4096; ++i) {
            chars[i][0] = alphabet[i >> 6];
            chars[i][1] = alphabet[i & 0x3F];
        }
    }
};

constexpr pair_table encode_pairs;

// The value of an alphabet character already moved to its place in a group of four (table i for
// the group's character i); anything else has a bit above the group's 24.
constexpr uint32_t outside_group = 0xFF000000;

struct group_tables {
    uint32_t placed[4][256];

    constexpr group_tables() : placed()
    {
        for (int i = 0; i < 4; ++i) {
            for (int c = 0; c < 256; ++c) {
                const uint8_t value = decode_values.values[c];
                placed[i][c] =
                    value == not_base64 ? outside_group : uint32_t(value) << (18 - 6 * i);
            }
        }
    }
};

constexpr group_tables group_values;

uint8_t decode_value(char c)
{
    const uint8_t value = decode_values.values[static_cast<unsigned char>(c)];
    if (value == not_base64)
        MORVANE_THROW_AT_LINE(data_error("Illegal base64 character"), decode_value_throw_line);
    return value;
}

// Writes the four characters of each whole group of three bytes from `in` to `end` and returns
// the next position.
char* write_groups(char* out, const unsigned char* in, const unsigned char* end)
{
    for (; in != end; in += 3, out += 4) {
        const uint32_t word = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        std::memcpy(out, encode_pairs.chars[word >> 12], 2);
        std::memcpy(out + 2, encode_pairs.chars[word & 0xFFF], 2);
    }
    return out;
}

// Writes the four characters of a group of one to three bytes and returns the next position.
char* write_group(char* out, const unsigned char* group, std::size_t count)
{
    uint32_t word = uint32_t(group[0]) << 16;
    if (count > 1)
        word |= uint32_t(group[1]) << 8;
    if (count > 2)
        word |= group[2];
    out[0] = alphabet[(word >> 18) & 0x3F];
    out[1] = alphabet[(word >> 12) & 0x3F];
    out[2] = count > 1 ? alphabet[(word >> 6) & 0x3F] : '=';
    out[3] = count > 2 ? alphabet[word & 0x3F] : '=';
    return out + 4;
}

// Decodes whole groups of four alphabet characters from in[i] on, as far as they go, writing
// three bytes each at `out`; returns the position of the first character not decoded.
std::size_t decode_groups(const unsigned char* in, std::size_t i, std::size_t size, char*& out)
{
    for (; size - i >= 4; i += 4, out += 3) {
        const uint32_t word = group_values.placed[0][in[i]] | group_values.placed[1][in[i + 1]] |
                              group_values.placed[2][in[i + 2]] | group_values.placed[3][in[i + 3]];
        if (word & outside_group)
            break;
        out[0] = static_cast<char>(word >> 16);
        out[1] = static_cast<char>(word >> 8);
        out[2] = static_cast<char>(word);
    }
    return i;
}

}  // namespace

// Both directions size their output once and write through a pointer: appending character by
// character costs more than the coding itself.
std::string base64_encode(const std::string& bytes)
{
    constexpr std::size_t line_bytes = line_length / 4 * 3;
    const std::size_t groups = (bytes.size() + 2) / 3;
    const std::size_t lines = (groups + line_length / 4 - 1) / (line_length / 4);
    std::string out(groups * 4 + lines, '\0');
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = data + bytes.size();
    char* next = &out[0];
    for (; end - data >= std::ptrdiff_t{line_bytes}; data += line_bytes) {
        next = write_groups(next, data, data + line_bytes);
        *next++ = '\n';
    }
    if (data == end)
        return out;
    const std::size_t whole = static_cast<std::size_t>(end - data) / 3 * 3;
    next = write_groups(next, data, data + whole);
    data += whole;
    if (data != end)
        next = write_group(next, data, static_cast<std::size_t>(end - data));
    *next = '\n';
    return out;
}

// Between groups, runs of whole groups of four alphabet characters are decoded four at a time;
// whatever else comes (a line end, "=", a bad character, a group split by a line end) goes
// character by character.
std::string base64_decode(const std::string& text)
{
    std::string out(text.size() / 4 * 3 + 2, '\0');
    char* next = &out[0];
    const unsigned char* const in = reinterpret_cast<const unsigned char*>(text.data());
    uint32_t accumulator = 0;
    int bits = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (bits == 0) {
            i = decode_groups(in, i, text.size(), next);
            if (i == text.size())
                break;
        }
        const char c = text[i];
        if (c == '=') {
            // The first "=" ends the data; only padding and line ends may follow it.
            if (text.find_first_not_of("=\n", i + 1) != std::string::npos)
                MORVANE_THROW_AT_LINE(data_error("Illegal base64 character"), trailing_data_throw_line);
            break;
        }
        ++i;
        if (c == '\n')
            continue;
        accumulator = (accumulator << 6) | decode_value(c);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *next++ = static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

}  // namespace morvane
