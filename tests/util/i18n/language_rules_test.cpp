// Tests of the plural and ordinal rules, the plural forms checked against GNU gettext's own.
#include "util/i18n/language_rules.h"

#include "tests/support/external_tools.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <libintl.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

const char* const known_languages[] = {"it", "en", "id", "de", "nl", "sv", "nb", "nn", "da", "fo",
                                       "es", "pt", "bg", "el", "fi", "et", "he", "eo", "tr", "hu",
                                       "fr", "lv", "ga", "ro", "mo", "lt", "ru", "uk", "be", "sr",
                                       "hr", "cs", "sk", "pl", "sl", "ar", "gl"};

// Each case gives a language code, a count and the form index expected. The list includes
// boundaries where the same last digit gives different forms, such as Russian 22 giving 1 but 112
// giving 2. It also includes codes absent from known_languages, "ja" and the empty code, which
// expect form 0.
TEST(PluralIndex, FormsByLanguage) {
    struct Case {
        const char* language;
        std::uint64_t n;
        unsigned form;
    };
    const Case cases[] = {
        {"en", 0, 1},  {"en", 1, 0},   {"en", 2, 1},   {"id", 1, 0},   {"id", 7, 1},
        {"fr", 0, 0},  {"fr", 1, 0},   {"fr", 2, 1},   {"lv", 0, 2},   {"lv", 1, 0},
        {"lv", 11, 1}, {"lv", 21, 0},  {"ga", 2, 1},   {"ga", 3, 2},   {"ro", 0, 1},
        {"ro", 19, 1}, {"ro", 20, 2},  {"ro", 101, 1}, {"mo", 101, 1}, {"lt", 1, 0},
        {"lt", 2, 1},  {"lt", 10, 2},  {"lt", 11, 2},  {"lt", 12, 2},  {"lt", 22, 1},
        {"ru", 1, 0},  {"ru", 2, 1},   {"ru", 5, 2},   {"ru", 11, 2},  {"ru", 21, 0},
        {"ru", 22, 1}, {"ru", 112, 2}, {"cs", 3, 1},   {"cs", 5, 2},   {"pl", 1, 0},
        {"pl", 12, 2}, {"pl", 22, 1},  {"pl", 21, 2},  {"sl", 1, 0},   {"sl", 101, 0},
        {"sl", 2, 1},  {"sl", 3, 2},   {"sl", 5, 3},   {"sl", 11, 3},  {"ar", 0, 0},
        {"ar", 1, 1},  {"ar", 2, 2},   {"ar", 3, 3},   {"ar", 10, 3},  {"ar", 11, 4},
        {"ar", 99, 4}, {"ar", 100, 5}, {"ar", 102, 5}, {"ar", 103, 3}, {"ja", 5, 0},
        {"gl", 1, 0},  {"gl", 2, 0},   {"", 2, 0},
    };
    // The streamed language and count name the failing case, since one EXPECT covers the whole
    // table.
    for (const Case& c : cases)
        EXPECT_EQ(plural_index(c.n, qstring(c.language)), c.form) << c.language << " " << c.n;
}

// The counts run from 0 to 1200, which covers every remainder modulo 100 and 1000 more than once.
// Then come 100 counts centred on each far start, and finally UINT64_MAX, for 1502 counts in all.
std::vector<std::uint64_t> sample_counts() {
    std::vector<std::uint64_t> counts;
    for (std::uint64_t n = 0; n <= 1200; ++n)
        counts.push_back(n);
    // A window around 4294967296 (2^32) crosses the 32-bit boundary. The last start is 2^64 - 100,
    // so its window runs from 2^64 - 150 to 2^64 - 51 and start + k - 50 never wraps.
    const std::uint64_t far[] = {1000000, 4294967296, 18446744073709551516u};
    for (std::uint64_t start : far) {
        for (std::uint64_t k = 0; k < 100; ++k)
            counts.push_back(start + k - 50);
    }
    counts.push_back(UINT64_MAX);
    return counts;
}

// Asks msginit for the catalogue header of every language, each in <language>.po. The template
// names its project, which spares msginit a slow search for one.
void write_gettext_headers(const temp_dir& dir, const std::vector<std::string>& languages) {
    // The template holds one plural entry with two msgstr slots. msginit writes the language's own
    // header, including its Plural-Forms line, into each output.
    const std::string template_file = dir.file("x.pot");
    write_file(template_file,
               "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: plural-test 1\\n\"\n\"Content-Type: "
               "text/plain; charset=UTF-8\\n\"\n\n"
               "msgid \"x\"\nmsgid_plural \"xs\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n");
    // Each msginit runs in the background with its errors discarded, and the closing wait holds
    // the command until every one has finished. A language msginit fails on simply has no header
    // to read.
    std::string script = "cd / && (";
    for (const std::string& language : languages) {
        script += installed_tool("msginit") + " --no-translator -l " + language + " -i " +
                  shell_quote(template_file) + " -o " + shell_quote(dir.file(language + ".po")) +
                  " 2>/dev/null & ";
    }
    script += "wait)";
    run_command(script);
}

// gettext's plural formula for a language, from the header msginit wrote; empty when gettext
// has none.
std::string plural_formula(const std::string& header_file) {
    // The slice runs from the quoted Plural-Forms line up to the plural entry. It is kept in .po
    // syntax so that numbered_catalogue can paste it into another header unchanged.
    const std::string text = read_file(header_file);
    const auto start = text.find("\"Plural-Forms:");
    const auto end = text.find("\nmsgid \"x\"");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return "";
    if (text.find("nplurals=INTEGER") != std::string::npos)
        return "";
    return text.substr(start, end - start);
}

// A catalogue under that formula whose translations of the plural entry are the forms' numbers.
std::string numbered_catalogue(const std::string& formula) {
    // atoi parses the digits after "nplurals=", which is 9 characters, and stops at the following
    // ';'. For example, "nplurals=3; plural=..." gives 3.
    const int forms = std::atoi(formula.c_str() + formula.find("nplurals=") + 9);
    std::string catalogue =
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n" + formula +
        "\nmsgid \"x\"\nmsgid_plural \"xs\"\n";
    // Translation k is the text "k", so dngettext hands back the form index that gettext chose as
    // a string. The test compares that string with std::to_string of plural_index.
    for (int form = 0; form < forms; ++form)
        catalogue += "msgstr[" + std::to_string(form) + "] \"" + std::to_string(form) + "\"\n";
    return catalogue;
}

// Points the C library's message lookup at catalogues under <directory>/C.UTF-8/LC_MESSAGES
// while it lives. C.UTF-8 is not "C", for which the library would not translate at all, and
// LANGUAGE would override the locale's name.
class gettext_locale {
public:
    // The old name is copied into a std::string, because the pointer setlocale returns may be
    // overwritten by the very next setlocale call.
    gettext_locale() : old_locale_(std::setlocale(LC_MESSAGES, nullptr)) {
        ok_ = std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr;
    }
    ~gettext_locale() { std::setlocale(LC_MESSAGES, old_locale_.c_str()); }
    bool ok() const { return ok_; }

private:
    // Declared first, so LANGUAGE is unset before the locale is switched, and it is restored only
    // after the destructor body has put the old locale back.
    const scoped_env no_language_{"LANGUAGE", nullptr};
    std::string old_locale_;
    bool ok_ = false;
};

// Each language's gettext formula is compiled into a catalogue whose forms are numbered, and
// gettext's choice is then compared with plural_index over every sampled count. The test fails
// outright if the gettext tools or the C.UTF-8 locale are absent.
TEST(PluralIndex, AgreesWithGettextFormulasOverManyCounts) {
    ASSERT_FALSE(installed_tool("msginit").empty()) << "GNU gettext's msginit is needed";
    ASSERT_FALSE(installed_tool("msgfmt").empty()) << "GNU gettext's msgfmt is needed";
    temp_dir dir;
    // The directory layout mirrors what dngettext looks up under the bound root:
    // <root>/<locale>/LC_MESSAGES/<domain>.mo.
    const std::string catalogue_dir = dir.file("C.UTF-8/LC_MESSAGES");
    std::filesystem::create_directories(catalogue_dir);
    gettext_locale locale;
    ASSERT_TRUE(locale.ok());

    // Moldavian has no formula of its own in gettext's table; it follows Romanian's.
    std::vector<std::string> sources;
    for (const char* language : known_languages)
        sources.push_back(std::string(language) == "mo" ? "ro" : language);
    write_gettext_headers(dir, sources);

    // Languages that share a formula share one compiled catalogue.
    std::map<std::string, std::string> domain_of_formula;
    std::vector<std::string> formulas;
    // Starting from "true" lets every msgfmt be appended with " && ". If no formula is new, the
    // command stays a plain success.
    std::string compile = "true";
    for (const std::string& source : sources) {
        formulas.push_back(plural_formula(dir.file(source + ".po")));
        const std::string& formula = formulas.back();
        // Empty formulas are still pushed, so that formulas[i] stays aligned with sources[i] and
        // known_languages[i].
        if (formula.empty() || domain_of_formula.count(formula))
            continue;
        // The domain is numbered by the map's size before insertion, so the first new formula gets
        // plural_0, the next plural_1, and so on.
        const std::string domain = "plural_" + std::to_string(domain_of_formula.size());
        domain_of_formula[formula] = domain;
        write_file(dir.file(domain + ".po"), numbered_catalogue(formula));
        compile += " && " + installed_tool("msgfmt") + " -o " +
                   shell_quote(catalogue_dir + "/" + domain + ".mo") + " " +
                   shell_quote(dir.file(domain + ".po"));
    }
    ASSERT_TRUE(run_command(compile));

    const std::vector<std::uint64_t> counts = sample_counts();
    std::map<std::string, std::vector<std::string>> forms_of_domain;
    // Each domain is evaluated once, no matter how many languages share its formula.
    for (const auto& [formula, domain] : domain_of_formula) {
        bindtextdomain(domain.c_str(), dir.path().c_str());
        for (std::uint64_t n : counts) {
            forms_of_domain[domain].push_back(
                dngettext(domain.c_str(), "x", "xs", static_cast<unsigned long>(n)));
        }
    }

    std::set<std::string> compared;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (formulas[i].empty())
            continue;
        // forms[k] is gettext's answer for counts[k], because both vectors were filled in the same
        // order.
        const std::vector<std::string>& forms = forms_of_domain[domain_of_formula[formulas[i]]];
        const qstring code(known_languages[i]);
        for (std::size_t k = 0; k < counts.size(); ++k) {
            // ASSERT ends the whole test at the first disagreement rather than flooding the log.
            // The message carries the language, the count and the formula.
            ASSERT_EQ(std::to_string(plural_index(counts[k], code)), forms[k])
                << known_languages[i] << " " << counts[k] << " " << formulas[i];
        }
        compared.insert(known_languages[i]);
    }
    // Every rule family that gettext's table knows has been compared.
    for (const char* language : {"en", "fr", "lv", "ga", "ro", "mo", "lt", "ru", "cs", "pl", "sl"})
        EXPECT_EQ(compared.count(language), 1u) << language << " was not compared";
}

// An empty gender leaves the suffix to the language alone.
std::string ordinal_text(std::int64_t number, const char* language, const char* gender = "") {
    std::ostringstream out;
    write_ordinal(out, ordinal_arg(number, qstring(language), qstring(gender)));
    return out.str();
}

TEST(WriteOrdinal, SuffixesByLanguage) {
    struct Case {
        std::int64_t number;
        const char* language;
        const char* gender;
        const char* text;
    };
    const Case cases[] = {
        {1, "en", "", "1st"},        {2, "en", "", "2nd"},        {3, "en", "", "3rd"},
        {4, "en", "", "4th"},        {11, "en", "", "11th"},      {12, "en", "", "12th"},
        {13, "en", "", "13th"},      {21, "en", "", "21st"},      {101, "en", "", "101st"},
        {111, "en", "", "111th"},    {-1, "en", "", "-1th"},  // the suffix comes from 2^64 - 1
        {1, "fr", "f", "1re"},       {1, "fr", "", "1er"},        {2, "fr", "f", "2e"},
        {1, "es", "f", "1\xC2\xAA"}, {5, "es", "m", "5\xC2\xBA"}, {7, "gl", "f", "7\xC2\xAA"},
        {3, "de", "", "3."},         {2, "sv", "", "2:e"},        {5, "nl", "", "5e"},
        {1, "ga", "", "1u\xCC\x81"}, {-42, "ja", "", "-42."},     {9, "", "", "9."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ordinal_text(c.number, c.language, c.gender), c.text)
            << c.number << " " << c.language;
}

// The number goes through the caller's stream, so hex and showbase apply to it: 255 prints as
// "0xff". Its suffix is still chosen from the value 255.
TEST(WriteOrdinal, UsesTheStreamsFormatting) {
    std::ostringstream out;
    out << std::hex << std::showbase;
    write_ordinal(out, ordinal_arg(255, qstring("en"), qstring()));
    EXPECT_EQ(out.str(), "0xffth");
}

}  // namespace
}  // namespace morvane
