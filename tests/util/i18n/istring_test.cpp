// Tests of translatable messages.
#include "util/i18n/istring.h"

#include "tests/support/byte_strings.h"
#include "tests/support/thrown_at.h"
#include "util/exception.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/lexical_cast.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

// A table of the language whose catalogue maps each id to its translation.
string_table make_table(const char* language,
                        const std::vector<std::pair<std::string, std::string>>& entries = {}) {
    // Builds the binary catalogue: five 32-bit header words (20 bytes), an id table and a
    // translation table of (length, offset) pairs, then the NUL-terminated strings. With one
    // entry, ids start at 20, translations at 28 and strings at 36.
    const std::uint32_t count = entries.size();
    const std::uint32_t ids = 20;
    const std::uint32_t translations = ids + 8 * count;
    std::uint32_t position = translations + 8 * count;
    std::string id_table, translation_table, strings;
    for (const auto& entry : entries) {
        id_table += le32(entry.first.size()) + le32(position);
        strings += entry.first + '\0';
        position += entry.first.size() + 1;
    }
    for (const auto& entry : entries) {
        translation_table += le32(entry.second.size()) + le32(position);
        strings += entry.second + '\0';
        position += entry.second.size() + 1;
    }
    std::istringstream in(le32(0x950412DE) + le32(0) + le32(count) + le32(ids) +
                          le32(translations) + id_table + translation_table + strings);
    bin_istream input(in);
    // The table takes the language name and reads the catalogue through the binary stream wrapper.
    return string_table(qstring(language), input);
}

// Builds the message with plain-text arguments, renders it against the table and returns the text.
std::string format(const string_table& table, const char* message,
                   const std::vector<const char*>& arguments) {
    istring text(message);
    for (const char* argument : arguments)
        text.add_argument(argument);
    return text(table).str();
}

TEST(Istring, PlaceholdersFillFromArguments) {
    const string_table english = make_table("en");
    struct Case {
        const char* message;
        std::vector<const char*> arguments;
        const char* expected;
    };
    // '%%' becomes '%' only when arguments are given. %s takes arguments in order, while %N% or %N
    // picks by 1-based index, with a space after %N ending the index and being dropped.
    // %&N[...%|...%] picks a form by argument N under English rules: 1 takes the first form, and
    // 0, -1 and 7 take the second. %N#% appends an ordinal suffix, and stray %q, %] and %| are
    // dropped.
    const Case cases[] = {
        {"100%%", {}, "100%%"},  // without arguments nothing is interpreted
        {"100%%", {"x"}, "100%"},
        {"%s and %s", {"A", "B"}, "A and B"},
        {"%2% %1%", {"A", "B"}, "B A"},
        {"%2 %1", {"A", "B"}, "BA"},
        {"%1", {"A"}, "A"},
        {"%&1[one file%|%1% files%]", {"1"}, "one file"},
        {"%&1[one file%|%1% files%]", {"3"}, "3 files"},
        {"%&1[one file%|%1% files%]", {"0"}, "0 files"},
        {"%&1[one%|many%]", {"-1"}, "many"},
        {"%&1[%s%|%s%] %s", {"1", "X"}, "1 X"},
        {"%&1[%s%|%s%] %s", {"5", "X"}, "5 X"},
        {"%&1[%s%|x%]!", {"5"}, "x!"},  // a dropped %s needs no argument
        {"%&1[one%&2[X%|Y%]%|many%&2[P%|Q%]%]", {"5", "1"}, "manyP"},
        {"%&1[one%&2[X%|Y%]%|many%&2[P%|Q%]%]", {"1", "2"}, "oneY"},
        {"%&1[a%|b%|c%]", {"7"}, "b"},
        {"%&1[a%|b", {"1"}, "a"},  // a choice left open is ignored
        {"%1#%", {"2"}, "2nd"},
        {"%1#%.", {"13"}, "13th."},
        {"a%q b%", {"x"}, "a b"},
        {"x%]y%|z", {"1"}, "xyz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format(english, c.message, c.arguments), c.expected) << c.message;
}

TEST(Istring, OrdinalsFollowTheTablesLanguage) {
    // The ordinal's form follows the table's language and the gender letter; in the Spanish case
    // the closing % is left off and the form still applies.
    EXPECT_EQ(format(make_table("fr"), "%1#f%", {"1"}), "1re");
    EXPECT_EQ(format(make_table("fr"), "%1#m% fois", {"1"}), "1er fois");
    EXPECT_EQ(format(make_table("es"), "%1#f", {"3"}), "3\xC2\xAA");
    EXPECT_EQ(format(make_table("de"), "%1#%", {"3"}), "3.");
}

TEST(Istring, PluralFormsFollowTheTablesLanguage) {
    const string_table russian = make_table("ru");
    const char* message = "%1% %&1[file%|files-few%|files-many%]";
    // Under Russian rules, 21 takes the first form, 22 the second and 11 the third, so the choice
    // depends on the last digits, not simply on whether the count is 1.
    EXPECT_EQ(format(russian, message, {"21"}), "21 file");
    EXPECT_EQ(format(russian, message, {"22"}), "22 files-few");
    EXPECT_EQ(format(russian, message, {"11"}), "11 files-many");
}

TEST(Istring, TranslatesTheMessageAndItsArguments) {
    const string_table german =
        make_table("de", {{"file", "Datei"}, {"%s saved", "%s gespeichert"}});
    // An id found in the catalogue is translated; with translate off, the id is kept as it is.
    EXPECT_EQ(istring("file")(german), qstring("Datei"));
    istring untranslated("file");
    untranslated.translate = false;
    EXPECT_EQ(untranslated(german), qstring("file"));
    // A translated argument is inserted into the translated message; an id missing from the
    // catalogue falls back to itself, and a null message renders empty.
    EXPECT_EQ(istring("%s saved").add_argument(istring("file"))(german),
              qstring("Datei gespeichert"));
    EXPECT_EQ(istring("%s saved").add_argument(untranslated)(german), qstring("file gespeichert"));
    EXPECT_EQ(istring("folder")(german), qstring("folder"));
    EXPECT_TRUE(istring(static_cast<const char*>(nullptr))(german).empty());
}

TEST(Istring, ArgumentsAreCopiesTakenWhenAdded) {
    const string_table english = make_table("en");
    istring message("%s+%s");
    message.add_argument("a");
    // The argument is copied when it is added, so taking one of the message's own arguments gives
    // "a" twice.
    message.add_argument(message.args[0]);  // one of its own arguments
    EXPECT_EQ(message(english), qstring("a+a"));

    istring nested("<%1%>");
    nested.add_argument("x");
    nested.add_argument(nested);  // itself, as it was before the call
    // Each self-add copies the message as it was: args[1] holds just "x", and args[2] holds "x"
    // plus that first copy.
    nested.add_argument(nested);
    ASSERT_EQ(nested.args.size(), 3u);
    EXPECT_EQ(nested.args[1].args.size(), 1u);
    EXPECT_EQ(nested.args[2].args.size(), 2u);
    EXPECT_EQ(nested.args[2].args[1].args.size(), 1u);
    // The message uses only argument 1, so the nested extra arguments do not appear in the output.
    EXPECT_EQ(nested(english), qstring("<x>"));

    // Assigning a message one of its own arguments replaces it by that argument.
    nested = nested.args[2];
    EXPECT_EQ(nested.args.size(), 2u);
    EXPECT_EQ(nested.args[1].args.size(), 1u);
    // Moving from its own argument also leaves a whole message with only the "x" argument.
    nested = std::move(nested.args[1]);
    EXPECT_EQ(nested.args.size(), 1u);
    EXPECT_EQ(nested(english), qstring("<x>"));
}

TEST(Istring, MissingArgumentsAreOutOfRange) {
    const string_table english = make_table("en");
    // With two arguments, these ask for index 3, a third %s, index 0 (indices start at 1), a
    // choice or ordinal on index 3, and an index too large for any integer; each fails as
    // out_of_range.
    for (const char* message :
         {"%3%", "%s %s %s", "%0%", "%&3[a%]", "%3#%", "%99999999999999999999%"}) {
        try {
            format(english, message, {"1", "2"});
            ADD_FAILURE() << message << " did not throw";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "vector::at out of range") << message;
        }
    }
}

TEST(Istring, NonNumbersForPluralsAndOrdinalsAreBadCasts) {
    const string_table english = make_table("en");
    for (const char* message : {"%&1[", "%1#%", "%&2[a%|%&1[b%]%]", "%&2[%&1[b%]%|a%]"}) {
        // Plural and ordinal arguments must convert to int: a word, an empty string, a leading
        // space and a number out of int range all raise bad_lexical_cast.
        for (const char* argument : {"many", "", " 5", "99999999999"}) {
            try {
                // With argument 2 = "1" the first form is chosen, so in the third message argument
                // 1 is converted even though its choice sits in the branch not taken.
                format(english, message, {argument, "1"});
                ADD_FAILURE() << message << " with '" << argument << "' did not throw";
            } catch (const boost::bad_lexical_cast& e) {
                EXPECT_EQ(e.source_type(), typeid(qstring));
                EXPECT_EQ(e.target_type(), typeid(int));
            }
        }
    }
}

TEST(Istring, PluralWithoutBracketIsAParseError) {
    try {
        // A '(' in place of '[' after %&1 raises parse_error with no description, and so does text
        // that ends right after the index.
        format(make_table("en"), "%&1(", {"3"});
        FAIL() << "no parse_error";
    } catch (const parse_error& e) {
        EXPECT_EQ(boost::get_error_info<error_description_info>(e), nullptr);
        EXPECT_TRUE(thrown_at(e, "util/i18n/istring.cpp", 55, "istring::operator()"));
    }
    EXPECT_THROW(format(make_table("en"), "%&1", {"3"}), parse_error);
}

TEST(Istring, PrintsAsSourceText) {
    std::ostringstream out;
    // Streaming prints the message in source form, without its arguments and without formatting.
    out << istring("file").add_argument("x");
    EXPECT_EQ(out.str(), "_(\"file\")");
}

}  // namespace
}  // namespace morvane
