// The translations of one language, read from a GNU gettext message catalogue (.mo).
#pragma once

#include "util/bin_istream.h"
#include "util/qstring.h"

#include <boost/functional/hash.hpp>
#include <boost/unordered_map.hpp>

#include <cstdint>
#include <string>

namespace morvane {

class string_table {
public:
    // No translations and an empty language.
    string_table();

    // Reads the catalogue (either byte order) that starts at the input's current position;
    // positions inside it count from the start of the stream. Strings may share storage. A
    // catalogue that is not one, has another revision, is malformed (counts, tables or strings
    // past the end of the input) or whose distinct strings add up to more than 64 MiB and more
    // than 8 times the input's size is logged at level 3 and leaves the table empty; nothing is
    // thrown for it, except std::length_error for a string count above 0x0FFFFFFF. The language
    // is kept in every case.
    string_table(const qstring& language, bin_istream& input);

    // The translation of msgid, or msgid itself (the caller's object) when it is empty or has
    // none. Plural entries are found by their whole id, singular, zero byte and plural. The hint
    // is not used.
    const qstring& translate(const qstring& msgid) const;
    const qstring& translate(const qstring& msgid, std::uint32_t hint) const;

    // The same by text: interns the text (so only on the thread that owns the intern pool) and
    // returns the translation's text, or the caller's text itself.
    const std::string& translate(const std::string& text) const;

    const qstring& language() const { return language_; }

private:
    void read_catalogue(bin_istream& input);

    boost::unordered_map<qstring, qstring, boost::hash<qstring>> entries_;
    qstring language_;
};

}  // namespace morvane
