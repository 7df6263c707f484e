// Shifting every line of a text right by a number of spaces.
#pragma once

#include <string>

namespace morvane {

// The text with count spaces before its first character and after every LF that is not its
// last character; only LF ends a line. An empty text gives count spaces. Throws
// std::length_error for a negative count.
std::string indent(const std::string& text, int count);

}  // namespace morvane
