// Fuzzes the formatting of translatable messages. The first byte picks the language; the rest,
// split at line feeds, is the message and then its arguments, where a piece starting with ">"
// is an argument of the argument before it. Formatting either gives a text or throws one of the
// documented exceptions.
// Seeds: messages with each kind of placeholder, nested plural choices and broken ones.
#include "util/i18n/istring.h"

#include "util/exception.h"

#include <boost/lexical_cast.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A table of the language without translations.
morvane::string_table empty_table(const char* language) {
    std::istringstream in(std::string("\xDE\x12\x04\x95", 4) + std::string(16, '\0'));
    morvane::bin_istream input(in);
    return morvane::string_table(morvane::qstring(language), input);
}

const morvane::string_table& table_for(std::uint8_t choice) {
    static const morvane::string_table tables[] = {
        empty_table("en"), empty_table("fr"), empty_table("ru"), empty_table("ar"),
        empty_table("sl"), empty_table("ga"), empty_table("es"), empty_table("ja")};
    return tables[choice % (sizeof tables / sizeof tables[0])];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const morvane::string_table& table = table_for(data[0]);
    std::vector<std::string> pieces(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '\n')
            pieces.emplace_back();
        else
            pieces.back() += static_cast<char>(data[i]);
    }
    morvane::istring message(pieces[0]);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const bool nested = !pieces[i].empty() && pieces[i][0] == '>' && !message.args.empty();
        if (nested)
            message.args.back().add_argument(morvane::istring(pieces[i].substr(1)));
        else
            message.add_argument(morvane::istring(pieces[i]));
    }
    try {
        message(table);
    } catch (const std::out_of_range&) {
    } catch (const boost::bad_lexical_cast&) {
    } catch (const morvane::parse_error&) {
    }
    return 0;
}
