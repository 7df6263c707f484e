// Loaded bytes to engine text (UTF-8, LF line ends), and engine text to and from wide names.
#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace morvane {

// Wide names are UTF-16 code units, as the platform's wide file-name interfaces take them; the
// narrow form of a name is UTF-8 (this platform's file names).
typedef std::u16string wide_string;

// The bytes as engine text: a leading UTF-8 mark (EF BB BF) is removed; text behind a UTF-16 mark
// (FF FE or FE FF) is converted to UTF-8 (a last odd byte is ignored); then every CR LF becomes
// LF and every other CR becomes LF. Malformed UTF-8 is kept as it is and logged once at level 3
// as "Invalid utf8: <text>", where <text> shows the first 256 bytes with control characters and
// malformed bytes written as \xNN and a backslash as \\, followed by "... (<size> bytes)" when
// the text is longer. Throws utf8::invalid_utf16 for an unpaired surrogate behind a UTF-16 mark;
// nothing else but std::bad_alloc.
std::string decode_text(const std::string& bytes);

// The UTF-16 form of UTF-8 text. Throws utfcpp's exceptions unchanged: utf8::invalid_utf8 (bad
// lead or continuation byte, over-long form), utf8::not_enough_room (sequence cut short),
// utf8::invalid_code_point (surrogate or value above 10FFFF).
wide_string utf8_to_wide(const std::string& utf8);

// The narrow (UTF-8) form of a wide name, passed through decode_text. Throws
// utf8::invalid_utf16 for an unpaired surrogate, which no name made by utf8_to_wide holds.
std::string wide_to_narrow(const wide_string& wide);

// Creates every missing directory above the last element of the UTF-8 path (never the last
// element itself) and returns the path. Throws utfcpp's exceptions as utf8_to_wide does for
// malformed UTF-8 (creating nothing), and boost::filesystem::filesystem_error when a directory
// cannot be created or the path has no parent.
boost::filesystem::path create_parent_directories(const std::string& path);

}  // namespace morvane
