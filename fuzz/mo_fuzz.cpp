// Fuzzes the .mo catalogue reader: any bytes give a table (empty when they are refused, with a
// logged line) or std::length_error, and lookups in it work.
// Seeds: catalogues made by GNU gettext's msgfmt, in both byte orders (--endianness=little and
// big), from a .po file with a header, a plain entry, a plural entry and an entry with context.
#include "util/i18n/string_table.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    morvane::bin_istream input(in);
    try {
        const morvane::string_table table(morvane::qstring("de"), input);
        table.translate(morvane::qstring("file"));
        table.translate(std::string("apple\0apples", 12));
    } catch (const std::length_error&) {
    }
    return 0;
}
