// Plural and ordinal rules of the languages the engine knows, recognised by static string id.
#pragma once

#include "util/qstring.h"

#include <cstdint>
#include <ostream>

namespace morvane {

// The plural form (0 is the singular) that fits the count n in the language, by the rules of
// GNU gettext's table of plural forms. Unknown languages, the empty one included, have form 0
// only.
unsigned plural_index(std::uint64_t n, const qstring& language);

// A number to be written as an ordinal, with the language and grammatical gender ("f" for
// feminine; any other text is not feminine) that choose the suffix.
struct ordinal_arg {
    ordinal_arg(std::int64_t number, const qstring& language, const qstring& gender);

    std::int64_t number;
    qstring language;
    qstring gender;
};

// Writes the ordinal ("1st", "2e", "3.", ...) in the style of its language: the number in signed
// decimal under the stream's formatting, then the language's suffix bytes. Returns out.
std::ostream& write_ordinal(std::ostream& out, const ordinal_arg& ordinal);

}  // namespace morvane
