// Tests of the log line, its colours, indentation, sinks and misuse.
#include "util/log.h"

#include <climits>
#include <ctime>
#include <memory>
#include <regex>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include "tests/support/captured_stderr.h"

namespace morvane {
namespace {

using namespace test_support;

// Registers through the plain constructor, which these tests are about (tests elsewhere use
// test_support::log_capture, which joins the log only once whole).
class recording_sink : public logger {
public:
    // Keeps each call's level and plain line in the order they arrive.
    void write_line(int level, const std::string& line) override { lines.emplace_back(level, line); }
    std::vector<std::pair<int, std::string>> lines;
};

// Matches the "[year-Mon-day hh:mm:ss " prefix. without_stamp turns it back into "[" so the rest
// of the line can be compared exactly.
const char* const stamp_pattern =
    "\\[\\d{4}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\\d{2} \\d{2}:\\d{2}:\\d{2} ";

// The line without its time stamp, which is checked on its own.
std::string without_stamp(const std::string& line) {
    return std::regex_replace(line, std::regex(stamp_pattern), "[");
}

TEST(Log, LineCarriesStampTagAndColour) {
    const struct {
        int level;
        const char* tag;
        const char* colour;
    } cases[] = {
        {0, "dbg", "\x1b[32m"},    {1, "nfo", "\x1b[36m"},    {2, "wrn", "\x1b[33;1m"},
        {3, "err", "\x1b[31;1m"},  {4, "crt", "\x1b[30;41m"},
    };
    for (const auto& c : cases) {
        // A fresh sink and capture for each level, so lines.at(0) is this level's line.
        recording_sink sink;
        captured_stderr err;
        log_message(c.level, "Initializing static strings...");
        const std::string line = sink.lines.at(0).second;
        EXPECT_TRUE(std::regex_match(line, std::regex(std::string(stamp_pattern) + c.tag +
                                                      "\\] Initializing static strings...\n")))
            << line;
        EXPECT_EQ(sink.lines.at(0).first, c.level);
        // Standard error gets the sink's text wrapped in the level's colour sequence and a reset.
        // The sink's line has no colours.
        EXPECT_EQ(err.str(), c.colour + line + "\x1b[0m");
    }
}

TEST(Log, StampIsTheLocalTimeWithEnglishMonth) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    auto stamp_of = [](std::time_t t) {
        std::tm local{};
        localtime_r(&t, &local);
        return (boost::format("[%04d-%s-%02d %02d:%02d:%02d nfo]") % (local.tm_year + 1900) %
                months[local.tm_mon] % local.tm_mday % local.tm_hour % local.tm_min % local.tm_sec)
            .str();
    };
    recording_sink sink;
    captured_stderr err;
    // The second may change between the two time calls, so the stamp may match either one. Both
    // stamps have the same length.
    const std::time_t before = std::time(nullptr);
    log_message(1, "x");
    const std::time_t after = std::time(nullptr);
    const std::string stamp = sink.lines.at(0).second.substr(0, stamp_of(before).size());
    EXPECT_TRUE(stamp == stamp_of(before) || stamp == stamp_of(after)) << stamp;
}

TEST(Log, MessageIsCopiedUnchanged) {
    const struct {
        std::string message;
        std::string line;
    } cases[] = {
        {"", "[dbg] \n"},
        {"100%s done %d", "[dbg] 100%s done %d\n"},
        {"first\nsecond", "[dbg] first\nsecond\n"},
        {std::string("zero\0byte", 9), std::string("[dbg] zero\0byte\n", 16)},
    };
    for (const auto& c : cases) {
        recording_sink sink;
        captured_stderr err;
        log_message(0, c.message);
        EXPECT_EQ(without_stamp(sink.lines.at(0).second), c.line);
    }
}

TEST(Log, LevelFiveAndAboveWriteNothing) {
    recording_sink sink;
    captured_stderr err;
    // Every level from 5 up, up to INT_MAX, is dropped by both entry points before reaching a sink
    // or standard error.
    for (const int level : {5, 6, 100, INT_MAX}) {
        log_message(level, "hidden");
        log_formatted(level, "%s", "hidden");
    }
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(err.str(), "");
}

TEST(Log, NegativeLevelsAreWrittenAsDebug) {
    recording_sink sink;
    captured_stderr err;
    // Levels below 0 are written as level 0, with tag dbg, level 0 passed to sinks and the green
    // colour.
    log_message(-1, "a");
    log_message(INT_MIN, "b");
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0].first, 0);
    EXPECT_EQ(without_stamp(sink.lines[1].second), "[dbg] b\n");
    EXPECT_EQ(err.str().substr(0, 5), "\x1b[32m");
}

TEST(Log, IndentScopesIndentTheirLevelAndLowerOnes) {
    recording_sink sink;
    captured_stderr err;
    {
        // A scope at level 2 indents lines of levels 0 to 2 by two spaces, while levels 3 and 4
        // stay flush.
        const log_indent scope(2);
        EXPECT_EQ(scope.level, 2);
        for (int level = 0; level < 5; ++level)
            log_message(level, "m");
    }
    {
        // Two scopes at level 0 add up to four spaces, and lines above level 0 are untouched.
        const log_indent first(0), second(0);
        log_message(0, "m");
        log_message(1, "m");
    }
    log_message(0, "m");
    const std::vector<std::string> expected = {
        "[dbg]   m\n", "[nfo]   m\n", "[wrn]   m\n", "[err] m\n", "[crt] m\n",
        "[dbg]     m\n", "[nfo] m\n", "[dbg] m\n"};
    ASSERT_EQ(sink.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(without_stamp(sink.lines[i].second), expected[i]) << i;
}

TEST(Log, IndentLevelsOutsideTheCountersStayInside) {
    recording_sink sink;
    captured_stderr err;
    {
        // The expected lines need 9 to act as level 4, which covers every lower level, while -4
        // adds no indent of its own: the debug line has two spaces, not four.
        const log_indent high(9), negative(-4);
        log_message(4, "m");
        log_message(0, "m");
    }
    log_message(4, "m");
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(without_stamp(sink.lines[0].second), "[crt]   m\n");
    EXPECT_EQ(without_stamp(sink.lines[1].second), "[dbg]   m\n");
    EXPECT_EQ(without_stamp(sink.lines[2].second), "[crt] m\n");
}

TEST(Log, SinksGetLinesInRegistrationOrder) {
    std::vector<std::string> order;
    class named_sink : public logger {
    public:
        named_sink(std::vector<std::string>& order, std::string name)
            : order_(order), name_(std::move(name)) {}
        void write_line(int, const std::string&) override { order_.push_back(name_); }

    private:
        std::vector<std::string>& order_;
        std::string name_;
    };
    captured_stderr err;
    named_sink a(order, "a");
    auto b = std::make_unique<named_sink>(order, "b");
    named_sink c(order, "c");
    log_message(2, "one");
    // Destroying b takes it out at once, so the second line reaches only a and c, still in order.
    b.reset();
    log_message(2, "two");
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "a", "c"}));
}

TEST(Log, FormattedFillsTheOneArgument) {
    recording_sink sink;
    captured_stderr err;
    log_formatted(2, "Cannot write file '%s': archive not configured for writing.", "a/b.txt");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(without_stamp(sink.lines[0].second),
              "[wrn] Cannot write file 'a/b.txt': archive not configured for writing.\n");
}

TEST(Log, BadFormatsThrowBeforeAnythingIsWritten) {
    recording_sink sink;
    captured_stderr err;
    // Format errors are raised while formatting, before any sink or standard error is written.
    // log_error given an argument for a format with no placeholder throws too_many_args.
    EXPECT_THROW(log_formatted(1, "%", "x"), boost::io::bad_format_string);
    EXPECT_THROW(log_formatted(1, "%s %s", "x"), boost::io::too_few_args);
    EXPECT_THROW(log_error("no argument", "x"), boost::io::too_many_args);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(err.str(), "");
    // Level 5 never parses its format.
    EXPECT_NO_THROW(log_formatted(5, "%", "x"));
}

TEST(Log, ErrorFrontEndWritesAtLevelThreeAndChains) {
    recording_sink sink;
    captured_stderr err;
    // Each call returns the same log_error object, so calls chain, and all three lines are written
    // at level 3. std::string and C-string arguments are both accepted.
    const log_error_function& same =
        log_error("%s", std::string("first"))("%s", "second")("Error renaming '%s': %s",
                                                              std::string("a.txt"), "denied");
    EXPECT_EQ(&same, &log_error);
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(without_stamp(sink.lines[0].second), "[err] first\n");
    EXPECT_EQ(without_stamp(sink.lines[1].second), "[err] second\n");
    EXPECT_EQ(without_stamp(sink.lines[2].second), "[err] Error renaming 'a.txt': denied\n");
    EXPECT_EQ(sink.lines[2].first, 3);
}

// A sink that misuses the log from inside write_line, or fails.
class misbehaving_sink : public logger {
public:
    // Selects what write_line does: log again, log at level 5, build another logger, or throw.
    enum class action { log, log_level_five, make_logger, throw_error };
    explicit misbehaving_sink(action what) : what_(what) {}
    void write_line(int, const std::string&) override {
        if (what_ == action::log)
            log_message(1, "again");
        if (what_ == action::log_level_five)
            log_message(5, "again");
        // Building a logger inside write_line must fail with the same deadlock error as logging
        // again, as the test below expects.
        if (what_ == action::make_logger)
            recording_sink inner;
        if (what_ == action::throw_error)
            throw std::runtime_error("sink failed");
    }

private:
    action what_;
};

TEST(Log, RelockingFromASinkThrowsAndReleasesTheMutex) {
    // Both a nested log and a new logger must throw resource_deadlock_would_occur instead of
    // hanging.
    for (const auto what : {misbehaving_sink::action::log, misbehaving_sink::action::make_logger}) {
        captured_stderr err;
        misbehaving_sink bad(what);
        recording_sink later;
        try {
            log_message(2, "line");
            ADD_FAILURE() << "no exception";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), std::make_error_code(std::errc::resource_deadlock_would_occur));
        }
        // The stream already had the line; the sink after the failing one did not.
        EXPECT_NE(err.str().find("] line\n"), std::string::npos);
        EXPECT_TRUE(later.lines.empty());
    }
    // The mutex was released on the way out.
    recording_sink after;
    captured_stderr err;
    log_message(2, "works");
    EXPECT_EQ(after.lines.size(), 1u);
}

TEST(LogDeathTest, DroppingALoggerInsideASinkEndsTheProcess) {
    class dropping_sink : public logger {
    public:
        // Destroys another registered logger while lines are being handed to sinks. The process
        // must die, and the empty pattern accepts any message.
        void write_line(int, const std::string&) override { victim.reset(); }
        std::unique_ptr<recording_sink> victim = std::make_unique<recording_sink>();
    };
    EXPECT_DEATH(
        {
            dropping_sink sink;
            log_message(1, "line");
        },
        "");
}

TEST(Log, LevelFiveInsideASinkLocksNothing) {
    captured_stderr err;
    misbehaving_sink quiet(misbehaving_sink::action::log_level_five);
    // Level 5 is dropped before the mutex is taken, so logging it from inside a sink raises no
    // deadlock error.
    EXPECT_NO_THROW(log_message(0, "line"));
}

TEST(Log, SinkExceptionPassesAndLaterSinksMissTheLine) {
    recording_sink first;
    misbehaving_sink failing(misbehaving_sink::action::throw_error);
    recording_sink last;
    captured_stderr err;
    // The sink's exception leaves log_message as it was thrown: the sink before it already has the
    // line, and the one after never gets it.
    EXPECT_THROW(log_message(3, "line"), std::runtime_error);
    EXPECT_EQ(first.lines.size(), 1u);
    EXPECT_TRUE(last.lines.empty());
}

TEST(Log, RegistryHoldsEachLiveLoggerOnce) {
    // Each live logger appears once, appended in construction order and removed on destruction.
    const std::size_t before = logger_registry().size();
    {
        recording_sink a, b;
        EXPECT_EQ(logger_registry().size(), before + 2);
        EXPECT_EQ(logger_registry()[before], &a);
        EXPECT_EQ(logger_registry()[before + 1], &b);
    }
    EXPECT_EQ(logger_registry().size(), before);
}

}  // namespace
}  // namespace morvane
