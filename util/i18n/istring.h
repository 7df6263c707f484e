// Translatable messages: a message id with arguments, formatted against a language's string table.
#pragma once

#include "util/i18n/string_table.h"
#include "util/qstring.h"

#include <boost/container/vector.hpp>

#include <cstdint>
#include <ostream>

namespace morvane {

// A message waiting for translation. Arguments are istrings themselves, owned by value (copies
// are deep) and formatted the same way, recursively, before they are inserted.
class istring {
public:
    // A null pointer gives the empty message.
    istring(const qstring& msgid);
    istring(const char* msgid);
    istring(const istring&) = default;
    istring(istring&&) = default;
    // Safe when the source is one of this message's own arguments (or lies deeper inside it).
    istring& operator=(const istring& other);
    istring& operator=(istring&& other);

    // Appends a copy of the argument as it is at the call (it may be this message itself or one
    // of its arguments); returns this message, so calls chain.
    istring& add_argument(const istring& argument);

    // The message translated by the table (unless `translate` is false) and, when it has
    // arguments, with its placeholders filled:
    //   %%          a literal "%"
    //   %s          the next argument in turn (only the %s that are written count)
    //   %N?         argument N (from 1); the byte after the digits ends it and is dropped
    //   %N#g?       argument N as an ordinal of the table's language with gender g (a-z letters)
    //   %&N[a%|b%]  the alternative whose position is the plural form of argument N; choices nest
    // Any other "%" pair, and a "%" at the very end, is dropped. Without arguments the text is
    // returned as it is, "%%" included.
    // Throws std::out_of_range ("vector::at out of range") for an argument that is not there,
    // boost::bad_lexical_cast (from qstring to int) when a plural or ordinal argument is not a
    // decimal int, and parse_error (no description) when a plural placeholder's number is not
    // followed by "[". Placeholders in an alternative that is dropped raise nothing, except
    // plural placeholders, which are always evaluated. Exceptions of arguments pass unchanged.
    qstring operator()(const string_table& table) const;

    qstring msgid;
    bool translate = true;
    std::uint32_t lookup_hint = 0;
    boost::container::vector<istring> args;
};

// Writes the message id as source text, _("..."), without translation or arguments.
std::ostream& operator<<(std::ostream& out, const istring& message);

}  // namespace morvane
