// Tests of interned strings: hashing, identity, ids, joining and quoting.
#include "util/qstring.h"

#include <string>
#include <unordered_map>

#include <boost/unordered_map.hpp>
#include <gtest/gtest.h>

#include "util/static_strings.h"

namespace morvane {
namespace {

// Each case is checked twice, through the free hash function on raw bytes and through the hash
// that an interned qstring carries, so the cached value must equal the function's result for the
// same bytes.
TEST(QstringHash, MatchesKnownValues) {
    const struct {
        std::string text;
        std::uint32_t hash;
    } cases[] = {
        {"", 0u},
        {"abc", 0x6E3DB744u},
        {"frame", 0xA69C4CFCu},
        {std::string(1, '\0'), 0xE6546B64u},
        // Bytes from 0x80 up count as negative whatever the signedness of char.
        {"\xe9", 0x66E84E0Bu},
        {"\xc3\xa9", 0xAE11EA98u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qstring_hash(c.text.data(), c.text.size()), c.hash) << c.text;
        EXPECT_EQ(qstring(c.text).hash(), c.hash) << c.text;
    }
}

// Five spellings of the empty text (default, static id 0, empty std::string, a null char pointer,
// an empty literal) must all be the same entry, with id 0, hash 0 and size 0.
TEST(Qstring, EveryFormOfTheEmptyTextIsStaticEntryZero) {
    const qstring forms[] = {qstring(), qstring(0), qstring(std::string()),
                             qstring(static_cast<const char*>(nullptr)), qstring("")};
    for (const qstring& q : forms) {
        EXPECT_EQ(q, qstring());
        EXPECT_EQ(q.id(), 0u);
        EXPECT_EQ(q.hash(), 0u);
        EXPECT_TRUE(q.empty());
        EXPECT_EQ(q.size(), 0u);
    }
    EXPECT_FALSE(qstring("a").empty());
}

TEST(Qstring, SameTextSharesOneEntry) {
    const qstring a("frame");
    const qstring b(std::string("frame"));
    EXPECT_EQ(a, b);
    // Equal addresses of str() show that both qstrings refer to one pooled string, not to two
    // equal copies.
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_EQ(a.id(), 81u);
    EXPECT_EQ(a, qstring(81));
    EXPECT_NE(a, qstring("frames"));
}

// The std::string is built with an explicit length of 3, so the zero byte and the 'b' after it are
// kept; a plain literal would stop at the zero.
TEST(Qstring, TextWithZeroBytesIsKeptWhole) {
    const std::string text("a\0b", 3);
    const qstring q(text);
    EXPECT_EQ(q.size(), 3u);
    EXPECT_EQ(q.str(), text);
    EXPECT_NE(q, qstring("a"));
    // Indexing yields the byte as an unsigned value: 0xFF comes back as 0xFF, not sign-extended.
    EXPECT_EQ(q[1], 0u);
    EXPECT_EQ(qstring("\xff")[0], 0xFFu);
    EXPECT_EQ(q->size(), 3u);
}

// Dynamic ids start at static_string_count, after the static table, and grow by one per new entry;
// nothing else is interned between the two texts here, so the re-interned text gets exactly
// first_id + 1.
TEST(Qstring, NewTextsGetFreshIdsThatAreNeverReused) {
    std::uint32_t first_id = 0;
    {
        const qstring q("a text that is not a static name");
        first_id = q.id();
        EXPECT_GE(first_id, static_string_count);
        EXPECT_EQ(qstring("a text that is not a static name").id(), first_id);
    }
    // The last reference is gone, so the entry left the pool; interning again makes a new one.
    const qstring again("a text that is not a static name");
    EXPECT_EQ(again.id(), first_id + 1);
}

TEST(Qstring, TextsWithEqualHashesCoexist) {
    const qstring a("c89667");
    const qstring b("c91910");
    // ASSERT rather than EXPECT: the rest of the test only means something if the two texts really
    // share a hash.
    ASSERT_EQ(a.hash(), b.hash());
    EXPECT_NE(a, b);
    EXPECT_EQ(qstring("c89667"), a);
    EXPECT_EQ(qstring("c91910"), b);
    EXPECT_EQ(b.str(), "c91910");
}

TEST(Qstring, DroppingOneOfTwoEqualHashEntriesKeepsTheOther) {
    const qstring kept("c89667");
    std::uint32_t dropped_id = 0;
    {
        const qstring dropped("c91910");
        dropped_id = dropped.id();
    }
    EXPECT_EQ(qstring("c89667"), kept);
    // Dropping the second entry must remove only that entry from the shared hash; re-interning it
    // makes a new entry, so its id is larger.
    EXPECT_GT(qstring("c91910").id(), dropped_id);
}

TEST(Qstring, CopiesAndMovesShareTheEntry) {
    qstring a("copy me please");
    qstring b = a;
    EXPECT_EQ(a, b);
    qstring c = std::move(b);
    EXPECT_EQ(c, a);
    // b was moved from and must still accept assignment.
    b = c;
    EXPECT_EQ(b, a);
}

TEST(Qstring, OrderIsStrictTotalAndAgreesWithEquality) {
    const qstring a("alpha_order"), b("beta_order");
    EXPECT_NE(a < b, b < a);
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(a <= qstring("alpha_order"));
    EXPECT_TRUE(a >= qstring("alpha_order"));
    // By id, not by text: "opus" is static name 1, "frame" static name 81.
    EXPECT_LT(qstring("opus"), qstring("frame"));
}

// Both boost::hash and std::hash return the cached hash, and keys built separately from the same
// text, or from static id 81, find the same map slot.
TEST(Qstring, HashMapsUseTheCachedHash) {
    const qstring key("frame");
    EXPECT_EQ(boost::hash<qstring>()(key), key.hash());
    EXPECT_EQ(std::hash<qstring>()(key), key.hash());
    boost::unordered_map<qstring, int> counts;
    ++counts[key];
    ++counts[qstring("frame")];
    EXPECT_EQ(counts[key], 2);
    std::unordered_map<qstring, int> std_counts;
    std_counts[key] = 3;
    EXPECT_EQ(std_counts.at(qstring(81)), 3);
}

TEST(Qstring, JoinAlwaysAddsTheUnderscore) {
    // Even two empty sides give the separator alone.
    EXPECT_EQ(qstring_join(qstring(), qstring()).str(), "_");
    EXPECT_EQ(qstring_join(qstring("a"), qstring()).str(), "a_");
    EXPECT_EQ(qstring_join(qstring("on"), qstring("enter")), qstring("on_enter"));
}

TEST(Qstring, ConcatOfAnEmptySideIsTheOtherSide) {
    const qstring b("concat right side");
    EXPECT_EQ(qstring_concat(qstring(), b), b);
    EXPECT_EQ(qstring_concat(b, qstring()), b);
    EXPECT_EQ(qstring_concat(qstring("ab"), qstring("cd")), qstring("abcd"));
    EXPECT_TRUE(qstring_concat(qstring(), qstring()).empty());
}

// begin and end step over UTF-8 code points rather than bytes: the six bytes here decode to three
// points.
TEST(Qstring, IteratesCodePoints) {
    const qstring q("a\xc3\xa9\xe2\x82\xac");
    std::u32string points;
    for (auto it = q.begin(); it != q.end(); ++it)
        points.push_back(*it);
    EXPECT_EQ(points, std::u32string(U"a\u00e9\u20ac"));
}

TEST(Qstring, IteratingMalformedTextThrows) {
    const qstring q("a\xff");
    // Decoding happens on dereference: stepping past 'a' must not throw; the bad byte raises
    // invalid_utf8 only when *it reads it.
    auto it = q.begin();
    EXPECT_EQ(*it, U'a');
    ++it;
    EXPECT_THROW(*it, utf8::invalid_utf8);
}

TEST(QstringQuoted, EscapesAsLiteral) {
    const struct {
        std::string text;
        char quote;
        bool raw;
        std::string expected;
    } cases[] = {
        {"a\"b", '"', false, "\"a\\\"b\""},
        {"it's", '\'', false, "'it\\'s'"},
        {"back\\slash", '"', false, "\"back\\slash\""},
        {"line\nend", '"', false, "\"line\\nend\""},
        {"\t", '"', false, "\"\\x09\""},
        {"\r", '"', false, "\"\\x0d\""},
        {"\x7f", '"', false, "\"\\x7f\""},
        {"\xc3\xa9", '"', false, "\"\\xe9\""},
        {"\xe2\x82\xac", '"', false, "\"\\u20ac\""},
        {"\xf0\x9f\x98\x80", '"', false, "\"\\U0001f600\""},
        {"\xc3\xbf\xc4\x80", '"', false, "\"\\xff\\u0100\""},
        {"\xef\xbf\xbf\xf0\x90\x80\x80", '"', false, "\"\\uffff\\U00010000\""},
        {"\xc3\xa9", '"', true, "\"\\Xc3\\Xa9\""},
        {"a\"\n\t", '"', true, "\"a\\\"\\n\\X09\""},
        {"", '"', false, "\"\""},
        {"x", 'x', false, "x\\xx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qstring(c.text).quoted(c.quote, c.raw).str(), c.expected) << c.text;
}

TEST(QstringQuoted, MalformedTextThrowsUnlessRaw) {
    const qstring q("bad \xff byte");
    EXPECT_THROW(q.quoted('"', false), utf8::invalid_utf8);
    // A sequence cut short at the end throws not_enough_room, a different error from a bad byte.
    EXPECT_THROW(qstring("\xe2\x82").quoted('"', false), utf8::not_enough_room);
    EXPECT_EQ(q.quoted('"', true).str(), "\"bad \\Xff byte\"");
}

#ifndef NDEBUG
// Only in debug builds, where the checks exist; each message is matched as a pattern against the
// text the check prints. Index 2 of a two-byte text is past its end.
TEST(QstringDeathTest, StaticIdOutsideTheTableIsCaught) {
    EXPECT_DEATH(qstring(static_cast<int>(static_string_count)), "static_id");
    EXPECT_DEATH(qstring(-1), "static_id");
    EXPECT_DEATH(qstring("ab")[2], "index");
}
#endif

}  // namespace
}  // namespace morvane
