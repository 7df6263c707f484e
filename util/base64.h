// Base64 text in lines of 64 characters, and a lenient decoder that also reads the URL-safe alphabet.
#pragma once

#include <string>

namespace morvane {

// RFC 4648 Base64 with "=" padding, in lines of at most 64 characters, each ended by "\n"; an
// empty input gives an empty string.
std::string base64_encode(const std::string& bytes);

// The bytes of Base64 text in either the standard or the URL-safe alphabet. "\n" is skipped
// anywhere; the first "=" ends the data and may be followed only by "=" and "\n" (any number of
// "=", including none, is accepted); leftover bits are dropped. Any other character, CR and
// spaces included, throws data_error "Illegal base64 character".
std::string base64_decode(const std::string& text);

}  // namespace morvane
