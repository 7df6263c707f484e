// Tests of the message catalogue, on catalogues made by GNU gettext's msgfmt and built here.
#include "util/i18n/string_table.h"

#include "tests/support/byte_strings.h"
#include "tests/support/external_tools.h"
#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <boost/algorithm/string/predicate.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

string_table table_from(const std::string& bytes, const char* language = "de") {
    std::istringstream in(bytes);
    bin_istream input(in);
    return string_table(qstring(language), input);
}

const char catalogue_source[] =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
    "\n"
    "msgid \"file\"\n"
    "msgstr \"Datei\"\n"
    "\n"
    "msgid \"apple\"\n"
    "msgid_plural \"apples\"\n"
    "msgstr[0] \"Apfel\"\n"
    "msgstr[1] \"\xC3\x84pfel\"\n"
    "\n"
    "msgctxt \"menu\"\n"
    "msgid \"Open\"\n"
    "msgstr \"\xC3\x96"
    "ffnen\"\n";

// The catalogue above compiled by msgfmt in the given byte order.
std::string compiled_catalogue(const std::string& endianness) {
    const std::string msgfmt = installed_tool("msgfmt");
    if (msgfmt.empty())
        return "";
    temp_dir dir;
    write_file(dir.file("de.po"), catalogue_source);
    const std::string mo = dir.file("de.mo");
    if (!run_command(msgfmt + " --endianness=" + endianness + " -o " + shell_quote(mo) + " " +
                     shell_quote(dir.file("de.po"))))
        return "";
    return read_file(mo);
}

TEST(StringTable, ReadsMsgfmtCataloguesOfBothByteOrders) {
    const std::string little = compiled_catalogue("little");
    const std::string big = compiled_catalogue("big");
    ASSERT_FALSE(little.empty()) << "GNU gettext's msgfmt is needed";
    ASSERT_FALSE(big.empty());
    EXPECT_EQ(little.substr(0, 4), "\xDE\x12\x04\x95");
    EXPECT_EQ(big.substr(0, 4), "\x95\x04\x12\xDE");

    for (const std::string& bytes : {little, big}) {
        log_capture log;
        const string_table table = table_from(bytes);
        EXPECT_EQ(log.size(), 0u);
        EXPECT_EQ(table.language(), qstring("de"));
        EXPECT_EQ(table.translate(qstring("file")), qstring("Datei"));
        EXPECT_EQ(table.translate(qstring("files")), qstring("files"));
        // Plural entries are found by their whole id only.
        EXPECT_EQ(table.translate(qstring(std::string("apple\0apples", 12))).str(),
                  std::string("Apfel\0\xC3\x84pfel", 12));
        EXPECT_EQ(table.translate(qstring("apple")), qstring("apple"));
        EXPECT_EQ(table.translate(qstring("menu\x04Open")), qstring("\xC3\x96"
                                                                    "ffnen"));
        EXPECT_EQ(table.translate(qstring("Open")), qstring("Open"));
        // The header entry is there, but the empty id translates to itself.
        EXPECT_TRUE(table.translate(qstring()).empty());
        EXPECT_EQ(table.translate(qstring("file"), 1234), qstring("Datei"));
    }
}

TEST(StringTable, TranslatesTextsAndReturnsTheCallersOnAMiss) {
    const std::string bytes = compiled_catalogue("little");
    ASSERT_FALSE(bytes.empty()) << "GNU gettext's msgfmt is needed";
    const string_table table = table_from(bytes);
    const std::string known = "file";
    const std::string unknown = "folder";
    const std::string empty;
    EXPECT_EQ(table.translate(known), "Datei");
    EXPECT_EQ(&table.translate(unknown), &unknown);
    EXPECT_EQ(&table.translate(empty), &empty);
    const qstring missing("folder");
    EXPECT_EQ(&table.translate(missing), &missing);
}

// A little-endian catalogue of one entry, id "a" and translation "b", with any header fields
// replaced as given.
std::string one_entry(std::uint32_t revision = 0, std::uint32_t count = 1, std::uint32_t ids = 20,
                      std::uint32_t translations = 28, std::uint32_t id_length = 1,
                      std::uint32_t id_at = 36) {
    return le32(0x950412DE) + le32(revision) + le32(count) + le32(ids) + le32(translations) +
           le32(id_length) + le32(id_at) + le32(1) + le32(38) + std::string("a\0b\0", 4);
}

// A catalogue (in either byte order) of the entries, whose ids and translations are found, each
// with its zero byte, in one pool of strings: a text that is the tail of another shares its
// storage, and equal texts take the very same bytes. Ids must come sorted; with no hash table,
// GNU gettext reads such a file too.
std::string pooled_catalogue(const std::string& pool,
                             const std::vector<std::pair<std::string, std::string>>& entries,
                             bool big_endian) {
    const auto u32 = [big_endian](std::uint32_t value) {
        const std::string little = le32(value);
        return big_endian ? std::string(little.rbegin(), little.rend()) : little;
    };
    const auto count = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t pool_at = 28 + 16 * count;
    const auto slot = [&](const std::string& text) {
        return u32(static_cast<std::uint32_t>(text.size())) +
               u32(pool_at + static_cast<std::uint32_t>(pool.find(text + '\0')));
    };
    std::string bytes = u32(0x950412DE) + u32(0) + u32(count) + u32(28) + u32(28 + 8 * count) + u32(0) + u32(0);
    for (const auto& entry : entries)
        bytes += slot(entry.first);
    for (const auto& entry : entries)
        bytes += slot(entry.second);
    return bytes + pool;
}

TEST(StringTable, StringsSharingStorageAreRead) {
    const std::string error = "Error: The file could not be saved because the disk is full.";
    const std::string fehler = "Fehler: Die Datei konnte nicht gespeichert werden, weil die Platte voll ist.";
    const std::string pool = error + '\0' + "Saving failed." + '\0' + fehler + '\0';
    const std::string message = error.substr(7);  // tails of the first id and translation
    const std::string meldung = fehler.substr(8);
    const std::vector<std::pair<std::string, std::string>> entries = {
        {error, fehler}, {"Saving failed.", meldung}, {message, meldung}};
    for (const bool big_endian : {false, true}) {
        log_capture log;
        const string_table table = table_from(pooled_catalogue(pool, entries, big_endian));
        EXPECT_EQ(log.size(), 0u);
        for (const auto& entry : entries)
            EXPECT_EQ(table.translate(qstring(entry.first)), qstring(entry.second));
        EXPECT_EQ(table.translate(qstring("The file")), qstring("The file"));
    }
}

TEST(StringTable, HandBuiltCatalogue) {
    const string_table table = table_from(one_entry());
    EXPECT_EQ(table.translate(qstring("a")), qstring("b"));
    EXPECT_TRUE(string_table().language().empty());
    EXPECT_EQ(string_table().translate(qstring("a")), qstring("a"));
}

TEST(StringTable, EmptyCatalogueReadsNoString) {
    log_capture log;
    // Nonsense table positions do not matter when there are no strings.
    const string_table table = table_from(one_entry(0, 0, 0xFFFFFFF0, 0xFFFFFFF0));
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(table.translate(qstring("a")), qstring("a"));
}

TEST(StringTable, RefusalsAreLoggedAndLeaveTheTableEmpty) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    std::string bad_magic = one_entry();
    bad_magic[0] = 0;
    const Case cases[] = {
        {bad_magic, "String table missing magic number."},
        {"", "String table missing magic number."},
        {one_entry(1), "Unsupported string table version number: 1"},
        {one_entry(0xFFFFFFFF), "Unsupported string table version number: -1"},
        // Malformed catalogues are refused instead of read as garbage.
        {one_entry().substr(0, 14), "Malformed string table: header truncated"},
        {one_entry(0, 1, 36), "Malformed string table: index past the end of the input"},
        {one_entry(0, 1, 20, 0x7FFFFFFF),
         "Malformed string table: index past the end of the input"},
        {one_entry(0, 2), "Malformed string table: index past the end of the input"},
        {one_entry(0, 1, 20, 28, 5),
         "Malformed string table: strings past the end of the input"},
        {one_entry(0, 1, 20, 28, 0xFFFFFFFF, 0xFFFFFFFF),
         "Malformed string table: strings past the end of the input"},
    };
    for (const Case& c : cases) {
        log_capture log;
        const string_table table = table_from(c.bytes, "fr");
        EXPECT_EQ(table.language(), qstring("fr"));
        EXPECT_EQ(table.translate(qstring("a")), qstring("a")) << c.message;
        ASSERT_EQ(log.size(), 1u) << c.message;
        EXPECT_EQ(log.messages(3), std::vector<std::string>{c.message});
    }
}

TEST(StringTable, TranslationsSharingOneTextAreReadHoweverMuchTheyAddUpTo) {
    // 100 translations, each a tail of one 1000-byte text and each of another length: together
    // about 16 times the file.
    std::string text;
    for (int i = 0; text.size() < 1000; ++i)
        text += "Teil " + std::to_string(i) + ". ";
    text.resize(1000);
    std::vector<std::pair<std::string, std::string>> entries;
    std::string pool = text + '\0';
    for (int i = 0; i < 100; ++i) {
        const std::string id = "msg" + std::to_string(100 + i);
        entries.emplace_back(id, text.substr(10 * i));
        pool += id + '\0';
    }
    const std::string bytes = pooled_catalogue(pool, entries, false);
    log_capture log;
    const string_table table = table_from(bytes);
    EXPECT_EQ(log.size(), 0u);
    for (const auto& entry : entries)
        EXPECT_EQ(table.translate(qstring(entry.first)), qstring(entry.second));
}

TEST(StringTable, SharedStringsCannotMultiplyTheInput) {
    // A file of about 1 MiB whose 64 strings each claim most of it, each at another position, so
    // that its distinct strings add up to `total` bytes: up to 64 MiB is read, more is refused.
    const std::uint32_t count = 32;
    const std::uint32_t file_size = (1 << 20) + 64;
    const std::uint64_t budget = std::uint64_t{64} << 20;
    std::uint64_t rest = 0;
    for (std::uint32_t i = 1; i < 2 * count; ++i)
        rest += file_size - i;
    for (const std::uint64_t total : {budget, budget + 1}) {
        std::string bytes = le32(0x950412DE) + le32(0) + le32(count) + le32(20) + le32(20 + 8 * count);
        bytes += le32(static_cast<std::uint32_t>(total - rest)) + le32(0);
        for (std::uint32_t i = 1; i < 2 * count; ++i)
            bytes += le32(file_size - i) + le32(i);
        bytes.resize(file_size, 'x');
        log_capture log;
        const string_table table = table_from(bytes);
        const qstring second_id(bytes.substr(1, file_size - 1));
        const qstring second_translation(bytes.substr(count + 1, file_size - count - 1));
        if (total <= budget) {
            EXPECT_EQ(log.size(), 0u);
            EXPECT_EQ(table.translate(second_id), second_translation);
        } else {
            EXPECT_EQ(log.messages(3),
                      std::vector<std::string>{"String table too large: its strings add up to more than 8 times the input"});
            EXPECT_EQ(log.size(), 1u);
            EXPECT_EQ(table.translate(second_id), second_id);
        }
    }
}

TEST(StringTable, TheSameStringOfManyEntriesCountsOnce) {
    // 80 strings of about 1 MiB, all the very same bytes: 80 MiB if each counted, 1 MiB of text.
    const std::uint32_t count = 40;
    const std::uint32_t file_size = (1 << 20) + 64;
    std::string bytes = le32(0x950412DE) + le32(0) + le32(count) + le32(20) + le32(20 + 8 * count);
    for (std::uint32_t i = 0; i < 2 * count; ++i)
        bytes += le32(file_size - 1) + le32(1);
    bytes.resize(file_size, 'x');
    log_capture log;
    const string_table table = table_from(bytes);
    EXPECT_EQ(log.size(), 0u);
    // Found: the table's own translation, not the caller's text handed back.
    const qstring text(bytes.substr(1));
    EXPECT_EQ(table.translate(text), text);
    EXPECT_NE(&table.translate(text), &text);
}

TEST(StringTable, LaterDuplicateIdsWin) {
    const std::string bytes = le32(0x950412DE) + le32(0) + le32(2) + le32(20) + le32(36) + le32(1) +
                              le32(52) + le32(1) + le32(54) + le32(1) + le32(56) + le32(1) +
                              le32(58) + std::string("a\0a\0b\0c\0", 8);
    EXPECT_EQ(table_from(bytes).translate(qstring("a")), qstring("c"));
}

TEST(StringTable, TooManyStringsThrows) {
    EXPECT_THROW(table_from(one_entry(0, 0x10000000)), std::length_error);
}

}  // namespace
}  // namespace morvane
