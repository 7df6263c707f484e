// Formatting translatable messages.
#include "util/i18n/istring.h"

#include "util/exception.h"
#include "util/i18n/language_rules.h"

#include <boost/current_function.hpp>
#include <boost/format.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/throw_exception.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace morvane {
namespace {

// A placeholder number: the decimal digits from `at` (none give 0). Stops growing long before
// it could overflow; such a number names no argument anyway.
std::size_t read_number(const std::string& text, std::size_t& at) {
    std::size_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        if (number < 1000000000)
            number = number * 10 + static_cast<std::size_t>(text[at] - '0');
    }
    return number;
}

int to_int(const qstring& text) {
    try {
        return boost::lexical_cast<int>(text.str());
    } catch (const boost::bad_lexical_cast&) {
        boost::throw_exception(boost::bad_lexical_cast(typeid(qstring), typeid(int)));
    }
}

// An open plural choice: the alternative being scanned and the one kept.
struct choice {
    unsigned current;
    unsigned chosen;
};

bool skipping(const std::vector<choice>& choices) {
    for (const choice& open : choices) {
        if (open.current != open.chosen)
            return true;
    }
    return false;
}

}  // namespace

istring::istring(const qstring& msgid) : msgid(msgid) {}

istring::istring(const char* msgid) : msgid(msgid) {}

istring& istring::operator=(const istring& other) {
    istring copy(other);
    return *this = std::move(copy);
}

istring& istring::operator=(istring&& other) {
    // Taken out before anything here is replaced: other may live inside args.
    istring taken(std::move(other));
    std::swap(msgid, taken.msgid);
    std::swap(translate, taken.translate);
    std::swap(lookup_hint, taken.lookup_hint);
    args.swap(taken.args);
    return *this;
}

istring& istring::add_argument(const istring& argument) {
    // Copied before the vector grows: the argument may be this message or one of its arguments.
    istring copy(argument);
    args.push_back(std::move(copy));
    return *this;
}

qstring istring::operator()(const string_table& table) const {
    const qstring& language = table.language();
    const qstring text = translate ? table.translate(msgid, lookup_hint) : msgid;
    if (args.empty())
        return text;

    // N counts from 1, so N = 0 wraps to an index that at() refuses like any other.
    const auto argument = [&](std::size_t n) { return args.at(n - 1)(table); };
    const std::string& in = text.str();
    std::ostringstream out;
    bool skip = false;
    std::vector<choice> choices;
    std::size_t next = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            if (!skip)
                out << in[i];
            continue;
        }
        if (i + 1 == in.size())
            break;
        const char c = in[++i];
        if (c == '%') {
            if (!skip)
                out << '%';
        } else if (c == 's') {
            if (!skip)
                out << args.at(next++)(table).str();
        } else if (c == '|' || c == ']') {
            if (!choices.empty() && c == '|')
                ++choices.back().current;
            else if (!choices.empty())
                choices.pop_back();
            skip = skipping(choices);
        } else if (c == '&') {
            std::size_t at = i + 1;
            const std::size_t n = read_number(in, at);
            const std::int64_t count = to_int(argument(n));
            const unsigned form = plural_index(static_cast<std::uint64_t>(count), language);
            if (at == in.size() || in[at] != '[')
                throw_at(parse_error(), BOOST_CURRENT_FUNCTION, "util/i18n/istring.cpp", 55);
            choices.push_back({0, form});
            skip = skipping(choices);
            i = at;
        } else if (c >= '0' && c <= '9') {
            std::size_t at = i;
            const std::size_t n = read_number(in, at);
            if (at < in.size() && in[at] == '#') {
                const std::size_t gender_start = ++at;
                while (at < in.size() && in[at] >= 'a' && in[at] <= 'z')
                    ++at;
                if (!skip) {
                    const qstring gender(in.substr(gender_start, at - gender_start));
                    write_ordinal(out, ordinal_arg(to_int(argument(n)), language, gender));
                }
            } else if (!skip) {
                out << argument(n).str();
            }
            // The byte that ends the placeholder is not written; the loop steps over it.
            i = at;
        }
    }
    return qstring(out.str());
}

std::ostream& operator<<(std::ostream& out, const istring& message) {
    return out << boost::format("_(\"%s\")") % message.msgid.str();
}

}  // namespace morvane
