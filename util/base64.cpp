// Base64 codec: a line-broken encoder and a decoder that accepts both RFC 4648 alphabets.
#include "util/base64.h"

#include "util/exception.h"

#include <cstddef>
#include <cstdint>

namespace morvane {

namespace {

const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int line_length = 64;

// Thrown from two places, recording the lines they have always recorded.
constexpr int decode_value_throw_line = 39;
constexpr int trailing_data_throw_line = 89;

uint8_t decode_value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<uint8_t>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<uint8_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0' + 52);
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    MORVANE_THROW_AT_LINE(data_error("Illegal base64 character"), decode_value_throw_line);
}

void append_group(std::string& out, const unsigned char* group, std::size_t count)
{
    uint32_t word = uint32_t(group[0]) << 16;
    if (count > 1)
        word |= uint32_t(group[1]) << 8;
    if (count > 2)
        word |= group[2];
    out += alphabet[(word >> 18) & 0x3F];
    out += alphabet[(word >> 12) & 0x3F];
    out += count > 1 ? alphabet[(word >> 6) & 0x3F] : '=';
    out += count > 2 ? alphabet[word & 0x3F] : '=';
}

}  // namespace

std::string base64_encode(const std::string& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 48 + 1);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int on_line = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        append_group(out, data + i, bytes.size() - i < 3 ? bytes.size() - i : 3);
        on_line += 4;
        if (on_line == line_length) {
            out += '\n';
            on_line = 0;
        }
    }
    if (on_line != 0)
        out += '\n';
    return out;
}

std::string base64_decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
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
            out += static_cast<char>((accumulator >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace morvane
