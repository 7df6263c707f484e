// Plural forms and ordinal suffixes by language.
#include "util/i18n/language_rules.h"

#include <cstdint>
#include <ostream>

namespace morvane {
namespace {

// Static string ids of the language codes and of the feminine gender.
enum static_id : std::uint32_t {
    // The ids after de rise by one in the order written, so de is 638 and gl is 671, one below
    // feminine; inserting or moving a name here changes every id after it.
    it = 9,
    en = 69,
    id = 119,
    de = 638,
    nl,
    sv,
    nb,
    nn,
    da,
    fo,
    es,
    pt,
    bg,
    el,
    fi,
    et,
    he,
    eo,
    tr,
    hu,
    fr,
    lv,
    ga,
    ro,
    mo,
    lt,
    ru,
    uk,
    be,
    sr,
    hr,
    cs,
    sk,
    pl,
    sl,
    ar,
    gl,
    feminine = 672,
};

bool between(std::uint64_t value, std::uint64_t low, std::uint64_t high) {
    return value >= low && value <= high;
}

// Russian and its neighbours, and Polish, share the test for the "few" form.
bool slavic_few(std::uint64_t n) {
    // A last digit of 2 to 4 outside the teens: 22 and 104 qualify, 12 and 25 do not.
    return between(n % 10, 2, 4) && (n % 100 < 10 || n % 100 >= 20);
}

bool is_feminine(const qstring& gender) {
    // Compares with the qstring made from static id 672; every other gender, the empty one
    // included, counts as not feminine.
    return gender == qstring(static_cast<int>(feminine));
}

}  // namespace

unsigned plural_index(std::uint64_t n, const qstring& language) {
    switch (language.id()) {
        case it:
        case en:
        case id:
        case de:
        case nl:
        case sv:
        case nb:
        case nn:
        case da:
        case fo:
        case es:
        case pt:
        case bg:
        case el:
        case fi:
        case et:
        case he:
        case eo:
        case tr:
        // Zero takes the plural form here, while French below puts 0 in the singular.
        case hu: return n == 1 ? 0 : 1;
        case fr: return n <= 1 ? 0 : 1;
        case lv:
            if (n % 10 == 1 && n % 100 != 11)
                return 0;
            // 21 gives 0 and 11 gives 1, since 11 % 100 is 11; only 0 itself reaches form 2.
            return n != 0 ? 1 : 2;
        case ga:
            if (n == 1)
                return 0;
            return n == 2 ? 1 : 2;
        case ro:
        case mo:
            if (n == 1)
                return 0;
            // 0 and endings 1 to 19 give form 1, so 101 and 119 give 1 while 20 and 100 give 2.
            return (n == 0 || between(n % 100, 1, 19)) ? 1 : 2;
        case lt:
            if (n % 10 == 1 && n % 100 != 11)
                return 0;
            // 22 gives 1; 12 gives 2 because its ending is in the teens, and 10 gives 2 because
            // its last digit is 0.
            return (n % 10 >= 2 && (n % 100 < 10 || n % 100 >= 20)) ? 1 : 2;
        case ru:
        case uk:
        case be:
        case sr:
        case hr:
            if (n % 10 == 1 && n % 100 != 11)
                return 0;
            return slavic_few(n) ? 1 : 2;
        case cs:
        case sk:
            if (n == 1)
                return 0;
            // The range test is on n itself, not its last digit, so 22 gives form 2.
            return between(n, 2, 4) ? 1 : 2;
        case pl:
            if (n == 1)
                return 0;
            return slavic_few(n) ? 1 : 2;
        case sl:
            if (n % 100 == 1)
                return 0;
            if (n % 100 == 2)
                return 1;
            // Four forms by the last two digits: 101 gives 0, 102 gives 1, 103 gives 2, and 0 or 5
            // gives 3.
            return between(n % 100, 3, 4) ? 2 : 3;
        case ar:
            if (n <= 2)
                return static_cast<unsigned>(n);
            if (between(n % 100, 3, 10))
                return 3;
            return n % 100 >= 11 ? 4 : 5;
        default: return 0;
    }
}

ordinal_arg::ordinal_arg(std::int64_t number, const qstring& language, const qstring& gender)
    : number(number), language(language), gender(gender) {}

std::ostream& write_ordinal(std::ostream& out, const ordinal_arg& ordinal) {
    const std::uint32_t language = ordinal.language.id();
    // French 1 returns before the number is written, so the general path below never writes it.
    if (language == fr && ordinal.number == 1)
        return out << (is_feminine(ordinal.gender) ? "1re" : "1er");
    out << ordinal.number;
    switch (language) {
        case en: {
            const auto n = static_cast<std::uint64_t>(ordinal.number);
            // Endings 10 to 19 take "th" before the last digit is looked at: 112 gives 112th,
            // while 102 gives 102nd.
            if (between(n % 100, 10, 19))
                return out << "th";
            switch (n % 10) {
                case 1: return out << "st";
                case 2: return out << "nd";
                case 3: return out << "rd";
                default: return out << "th";
            }
        }
        case fr:
        case nl: return out << "e";
        case it:
        case es:
        case pt:
        case gl: return out << (is_feminine(ordinal.gender) ? "\xC2\xAA" : "\xC2\xBA");
        case sv: return out << ":e";
        case ga: return out << "u\xCC\x81";
        // Languages with plural rules but no case here, Russian among them, get the "." suffix.
        default: return out << ".";
    }
}

}  // namespace morvane
