// Tests of text indentation.
#include "util/indent.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace morvane {
namespace {

TEST(Indent, ShiftsEveryLineButNotAfterTheLastLineFeed)
{
    // Each line gets count spaces, and empty input counts as one line, but a final line feed
    // starts no new line. Only "\n" breaks lines, so a lone "\r" does not.
    const struct {
        const char* text;
        int count;
        const char* expected;
    } cases[] = {
        {"a\nb", 2, "  a\n  b"},
        {"a\nb\n", 2, "  a\n  b\n"},
        {"\n\n", 2, "  \n  \n"},
        {"", 3, "   "},
        {"a\nb\n", 0, "a\nb\n"},
        {"a\r\nb\rc", 1, " a\r\n b\rc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indent(c.text, c.count), c.expected) << c.text;
}

TEST(Indent, NegativeCountThrows)
{
    // A negative count throws instead of indenting by nothing.
    EXPECT_THROW(indent("a", -1), std::length_error);
}

}  // namespace
}  // namespace morvane
