// The fixed, ordered table of names the qstring pool interns first: a name's position is its id.
#pragma once

#include <cstddef>

namespace morvane {

constexpr std::size_t static_string_count = 1122;

// Row 0 is the empty text; the rest are distinct names. Constant-initialised, so it can be read
// during static initialisation. Generated from util/static_strings.txt.
extern const char* const static_strings[static_string_count];

}  // namespace morvane
