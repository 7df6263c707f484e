// Hexadecimal text: a strict lower-case encoder and a decoder that accepts look-alike digits.
#pragma once

#include <string>

namespace morvane {

// Two characters per byte, high nibble first, from 0-9 and a-f; an empty input gives "".
std::string hex_encode(const std::string& bytes);

// The bytes of UTF-8 text of hexadecimal digits, one byte per two code points. Besides 0-9, a-f
// and A-F it accepts subscript, superscript, Roman-numeral, circled and parenthesised digit
// forms and a fixed set of letters that look like 0, 1, a, b, c and e. Nothing is skipped.
// Throws data_error "Illegal hex digit" for any other code point; lets utfcpp's exceptions
// through unchanged for malformed UTF-8 (utf8::invalid_utf8, utf8::invalid_code_point) and for a
// sequence or digit pair cut short by the end of the text (utf8::not_enough_room).
std::string hex_decode(const std::string& text);

}  // namespace morvane
