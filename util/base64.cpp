// Base64 codec: a line-broken encoder and a decoder that accepts both RFC 4648 alphabets.
#include "util/base64.h"

#include "util/exception.h"

#include <cstddef>
#include <cstdint>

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

uint8_t decode_value(char c)
{
    const uint8_t value = decode_values.values[static_cast<unsigned char>(c)];
    if (value == not_base64)
        MORVANE_THROW_AT_LINE(data_error("Illegal base64 character"), decode_value_throw_line);
    return value;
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

}  // namespace

// Both directions size their output once and write through a pointer: appending character by
// character costs more than the coding itself.
std::string base64_encode(const std::string& bytes)
{
    const std::size_t groups = (bytes.size() + 2) / 3;
    const std::size_t lines = (groups + line_length / 4 - 1) / (line_length / 4);
    std::string out(groups * 4 + lines, '\0');
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    char* next = &out[0];
    int on_line = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        next = write_group(next, data + i, bytes.size() - i < 3 ? bytes.size() - i : 3);
        on_line += 4;
        if (on_line == line_length) {
            *next++ = '\n';
            on_line = 0;
        }
    }
    if (on_line != 0)
        *next++ = '\n';
    return out;
}

std::string base64_decode(const std::string& text)
{
    std::string out(text.size() / 4 * 3 + 2, '\0');
    char* next = &out[0];
    uint32_t accumulator = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n')
            continue;
        if (c == '=') {
            // The first "=" ends the data; only padding and line ends may follow it.
            if (text.find_first_not_of("=\n", i + 1) != std::string::npos)
                MORVANE_THROW_AT_LINE(data_error("Illegal base64 character"), trailing_data_throw_line);
            break;
        }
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
