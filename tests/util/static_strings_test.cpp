// Tests of the static name table: its ids, its source list and its construction before main.
#include "util/static_strings.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "util/qstring.h"

namespace morvane {
namespace {

TEST(StaticStrings, TableIsTheListInTheSourceTree) {
    std::ifstream list(KELM_SOURCE_DIR "/util/static_strings.txt", std::ios::binary);
    ASSERT_TRUE(list) << "util/static_strings.txt";
    std::string name;
    std::size_t id = 0;
    while (std::getline(list, name)) {
        ASSERT_LT(id, static_string_count);
        EXPECT_EQ(name, static_strings[id]) << id;
        ++id;
    }
    EXPECT_EQ(id, static_string_count);
}

// Every row's text and position at once: a changed, added, dropped or moved name changes the
// hash of the whole table, each name ended by a line feed.
TEST(StaticStrings, WholeTableHasItsFingerprint) {
    std::string joined;
    for (const char* name : static_strings)
        joined.append(name).append("\n");
    EXPECT_EQ(qstring_hash(joined.data(), joined.size()), 0x8DB58823u);
}

TEST(StaticStrings, RowsAreDistinctNamesWhoseIdIsTheirRow) {
    std::set<std::string> seen;
    const std::regex name_form("[A-Za-z0-9_@]{1,28}");
    for (std::size_t id = 0; id < static_string_count; ++id) {
        const std::string text = static_strings[id];
        EXPECT_TRUE(seen.insert(text).second) << text;
        const qstring by_id(static_cast<int>(id));
        EXPECT_EQ(by_id.id(), id);
        EXPECT_EQ(by_id.str(), text);
        EXPECT_EQ(qstring(text), by_id);
        if (id == 0)
            continue;
        EXPECT_TRUE(std::regex_match(text, name_form)) << text;
    }
}

TEST(StaticStrings, RowsOtherCodeRecognisesById) {
    const struct {
        int id;
        const char* text;
    } rows[] = {
        {0, ""},    {1, "opus"},   {9, "it"},
        {69, "en"}, {81, "frame"}, {119, "id"},
        {357, "@spawn"}, {471, "ceiling_walk_without_falling"}, {672, "f"},
        {1121, "inv"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(qstring(row.id).str(), row.text);
        EXPECT_EQ(qstring(row.text).id(), static_cast<std::uint32_t>(row.id));
    }
    const char* const languages[] = {"de", "nl", "sv", "nb", "nn", "da", "fo", "es", "pt",
                                     "bg", "el", "fi", "et", "he", "eo", "tr", "hu", "fr",
                                     "lv", "ga", "ro", "mo", "lt", "ru", "uk", "be", "sr",
                                     "hr", "cs", "sk", "pl", "sl", "ar", "gl"};
    int id = 638;
    for (const char* language : languages)
        EXPECT_EQ(qstring(language).id(), static_cast<std::uint32_t>(id++)) << language;
    EXPECT_EQ(id, 672);
}

// Run only in a fresh process started by the test below, where nothing but the table has been
// interned yet.
TEST(StaticStringsFreshProcess, DISABLED_FirstNewTextGetsTheIdAfterTheTable) {
    EXPECT_EQ(qstring("not in the static table").id(), static_string_count)
        << "some code interned a text before main";
}

TEST(StaticStrings, BuiltBeforeMainWithItsLogLine) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=StaticStringsFreshProcess.* 2>&1 >/dev/null";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string stderr_text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, child)) > 0)
        stderr_text.append(buffer, got);
    const int status = pclose(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << stderr_text;
    // Written before main, so it opens the stream, in the information level's colour.
    const std::regex first_line(
        "^\x1b\\[36m\\[\\d{4}-[A-Z][a-z]{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} nfo\\] "
        "Initializing static strings\\.\\.\\.\n\x1b\\[0m");
    EXPECT_TRUE(std::regex_search(stderr_text, first_line)) << stderr_text;
}

}  // namespace
}  // namespace morvane
