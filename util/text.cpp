// Text decoding and wide names. utfcpp does every conversion and every validity check.
#include "util/text.h"

#include "util/log.h"

#include <boost/filesystem/operations.hpp>
#include <utf8cpp/utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace morvane {

namespace {

bool starts_with(const std::string& text, const char* mark, std::size_t size)
{
    return text.size() >= size && text.compare(0, size, mark, size) == 0;
}

// Units are taken while both of their bytes are present, from the byte after the mark.
std::string utf16_bytes_to_utf8(const std::string& bytes, bool low_byte_first)
{
    wide_string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const unsigned first = static_cast<unsigned char>(bytes[i]);
        const unsigned second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(low_byte_first ? first | second << 8 : first << 8 | second);
    }
    return utf8::utf16to8(units);
}

// Outside text goes into a log line only this long, so one bad byte in a large file cannot make
// a line of its size.
constexpr std::size_t logged_text_limit = 256;

void append_hex_escape(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

// Appends well-formed UTF-8 with every control character (C0, DEL, C1) escaped byte by byte, so
// that the text cannot drive a terminal or forge a line; a backslash is doubled so that escapes
// stay unambiguous. Stops before a character that would end after limit; answers where it stopped.
std::string::const_iterator append_printable(std::string& out, std::string::const_iterator begin,
                                             std::string::const_iterator end,
                                             std::string::const_iterator limit)
{
    while (begin != end) {
        const std::string::const_iterator start = begin;
        const std::uint32_t code_point = utf8::unchecked::next(begin);
        if (begin > limit)
            return start;
        const bool control = code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F);
        if (code_point == '\\') {
            out += "\\\\";
        } else if (!control) {
            out.append(start, begin);
        } else {
            for (std::string::const_iterator byte = start; byte != begin; ++byte)
                append_hex_escape(out, static_cast<unsigned char>(*byte));
        }
    }
    return end;
}

// How malformed text is shown in its log line: its first bytes, at most the limit and never part
// of a well-formed character, with control characters and the bytes of malformed sequences
// written as \xNN (so the line itself is printable UTF-8), and the full length after a text that
// had to be cut.
std::string loggable_excerpt(const std::string& text)
{
    // A character that begins within the limit ends at most three bytes after it, so only this
    // much of the text needs checking.
    using iterator = std::string::const_iterator;
    const iterator limit = text.begin() + std::min(text.size(), logged_text_limit);
    const iterator end = text.begin() + std::min(text.size(), logged_text_limit + 3);
    std::string out;
    iterator next = text.begin();
    while (next < limit) {
        const iterator invalid = utf8::find_invalid(next, end);
        next = append_printable(out, next, invalid, limit);
        if (next != invalid || next >= limit)
            break;
        append_hex_escape(out, static_cast<unsigned char>(*invalid));
        ++next;
    }
    if (text.size() > logged_text_limit)
        out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string normalise_line_ends(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += '\n';
    }
    return out;
}

}  // namespace

std::string decode_text(const std::string& bytes)
{
    std::string text;
    if (starts_with(bytes, "\xEF\xBB\xBF", 3))
        text = bytes.substr(3);
    else if (starts_with(bytes, "\xFF\xFE", 2))
        text = utf16_bytes_to_utf8(bytes, true);
    else if (starts_with(bytes, "\xFE\xFF", 2))
        text = utf16_bytes_to_utf8(bytes, false);
    else
        text = bytes;

    if (!text.empty() && !utf8::is_valid(text.begin(), text.end()))
        log_formatted(3, "Invalid utf8: %s", loggable_excerpt(text));
    return normalise_line_ends(text);
}

wide_string utf8_to_wide(const std::string& utf8)
{
    return utf8::utf8to16(utf8);
}

std::string wide_to_narrow(const wide_string& wide)
{
    if (wide.empty())
        return std::string();
    return decode_text(utf8::utf16to8(wide));
}

// File names on this platform are the UTF-8 bytes themselves; the wide form is made only for
// its validation, so malformed names fail exactly as they do in utf8_to_wide.
boost::filesystem::path create_parent_directories(const std::string& path)
{
    utf8_to_wide(path);
    const boost::filesystem::path result(path);
    boost::filesystem::create_directories(result.parent_path());
    return result;
}

}  // namespace morvane
