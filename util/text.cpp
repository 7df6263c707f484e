// Text decoding and wide names. utfcpp does every conversion and every validity check.
#include "util/text.h"

#include "util/log.h"

#include <boost/filesystem/operations.hpp>
#include <utf8cpp/utf8.h>

#include <cstddef>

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
        log_formatted(3, "Invalid utf8: %s", text);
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
