// Tests of the profiler: per-second rollover, scope timing and the real clock.
#include "util/profiler.h"

#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Three records fed with chosen intervals, each update counting one event as profiler_count does.
struct fed_records {
    profiler_record totals, current, last;
    const qstring frame{"frame"};

    void update(std::int64_t ms, bool count = true) {
        profiler_distribute(totals, current, last, ms);
        if (!count)
            return;
        ++current.counts[frame];
        ++totals.counts[frame];
    }
    std::int64_t last_frames() const {
        const auto it = last.counts.find(frame);
        return it == last.counts.end() ? 0 : it->second;
    }
};

TEST(Profiler, SixteenMillisecondUpdatesCloseSecondsOf62And63Events) {
    fed_records records;
    std::vector<std::int64_t> closed;
    for (int update = 0; update < 63 * 8; ++update) {
        const std::int64_t filled = records.current.total_ms;
        records.update(16);
        if (records.current.total_ms < filled + 16)
            closed.push_back(records.last_frames());
    }
    ASSERT_GE(closed.size(), 6u);
    // The first second is closed by the 63rd update (62 x 16 = 992 ms); it keeps 8 ms of it.
    EXPECT_EQ(closed[0], 62);
    for (std::size_t i = 1; i < closed.size(); ++i)
        EXPECT_EQ(closed[i], closed[i - 1] == 62 ? 63 : 62) << i;
    EXPECT_EQ(records.last.total_ms, 1000);
}

TEST(Profiler, SecondClosedByTheUpdateAfterItHoldsExactly1000) {
    fed_records records;
    for (int i = 0; i < 62; ++i)
        records.update(16);
    EXPECT_EQ(records.current.total_ms, 992);
    records.update(16);
    EXPECT_EQ(records.last.total_ms, 1000);
    EXPECT_EQ(records.last_frames(), 62);
    // The closing update's event and the other 8 ms belong to the new second.
    EXPECT_EQ(records.current.total_ms, 8);
    EXPECT_EQ(records.current.counts.at(records.frame), 1);
    EXPECT_EQ(records.totals.total_ms, 63 * 16);
    EXPECT_EQ(records.totals.counts.at(records.frame), 63);
}

TEST(Profiler, ExactlyOneSecondStaysCurrentUntilMoreTimeComes) {
    fed_records records;
    for (int i = 0; i < 4; ++i)
        records.update(250);
    EXPECT_EQ(records.current.total_ms, 1000);
    EXPECT_EQ(records.last.total_ms, 0);
    EXPECT_TRUE(records.last.counts.empty());
    records.update(1);
    EXPECT_EQ(records.last.total_ms, 1000);
    EXPECT_EQ(records.last_frames(), 4);
    EXPECT_EQ(records.current.total_ms, 1);
}

TEST(Profiler, LongIntervalLeavesARestThatShrinksOneSecondPerUpdate) {
    fed_records records;
    records.update(500);
    records.update(5000);
    EXPECT_EQ(records.last.total_ms, 1000);
    EXPECT_EQ(records.last_frames(), 1);
    EXPECT_EQ(records.current.total_ms, 4500);
    const std::int64_t expected_rests[] = {3516, 2532, 1548, 564};
    for (const std::int64_t rest : expected_rests) {
        records.update(16);
        EXPECT_EQ(records.current.total_ms, rest);
        EXPECT_EQ(records.last.total_ms, 1000);
        EXPECT_EQ(records.last_frames(), 1);
    }
    records.update(16);
    EXPECT_EQ(records.current.total_ms, 580);
}

TEST(Profiler, TotalsDoNotOverflowOverWeeksOrClockJumps) {
    fed_records records;
    const std::int64_t thirty_five_days_ms = 35LL * 24 * 3600 * 1000;
    records.update(thirty_five_days_ms, false);
    records.update(thirty_five_days_ms, false);
    EXPECT_EQ(records.totals.total_ms, 2 * thirty_five_days_ms);
    // A clock set back is added as it comes.
    records.update(-thirty_five_days_ms, false);
    EXPECT_EQ(records.totals.total_ms, thirty_five_days_ms);
    EXPECT_EQ(records.last.total_ms, 1000);
}

TEST(Profiler, WithoutOpenScopesOnlyTheTotalGrows) {
    profiler_record record;
    profiler_add_time(record, 7);
    EXPECT_EQ(record.total_ms, 7);
    EXPECT_TRUE(record.times.empty());
    EXPECT_TRUE(record.counts.empty());
}

TEST(Profiler, ScopesGetInclusiveAndSelfTime) {
    const qstring outer("profiler_test_outer"), inner("profiler_test_inner");
    profiler_record record;
    profiler_enter(outer);
    profiler_enter(inner);
    profiler_add_time(record, 10);
    EXPECT_EQ(record.times[outer].inclusive_ms, 10);
    EXPECT_EQ(record.times[outer].self_ms, 0);
    EXPECT_EQ(record.times[inner].inclusive_ms, 10);
    EXPECT_EQ(record.times[inner].self_ms, 10);

    // Nested twice, the name gets inclusive time twice; leaving removes its topmost occurrence.
    profiler_enter(outer);
    profiler_add_time(record, 5);
    EXPECT_EQ(record.times[outer].inclusive_ms, 20);
    EXPECT_EQ(record.times[outer].self_ms, 5);
    profiler_leave(outer);
    profiler_add_time(record, 1);
    EXPECT_EQ(record.times[outer].inclusive_ms, 21);
    EXPECT_EQ(record.times[inner].self_ms, 11);

    // Leaving a name that is not open changes nothing.
    profiler_leave(qstring("profiler_test_never_entered"));
    profiler_add_time(record, 1);
    EXPECT_EQ(record.times[inner].self_ms, 12);

    // Leaving the outer scope under the inner one keeps the inner one open.
    profiler_leave(outer);
    profiler_add_time(record, 2);
    EXPECT_EQ(record.times[inner].self_ms, 14);
    EXPECT_EQ(record.times[outer].inclusive_ms, 22);
    profiler_leave(inner);
    profiler_add_time(record, 4);
    EXPECT_EQ(record.times[inner].inclusive_ms, 19);
    EXPECT_EQ(record.total_ms, 23);
}

TEST(Profiler, CountsOnTheRealClockRollOverIntoTheLastSecond) {
    const qstring name("profiler_test_real_clock");
    // A long pause since an earlier profiler call in this process would close one second per
    // update; let those close before the counted events.
    for (int i = 0; i < 100; ++i)
        profiler_update();
    const std::int64_t totals_before = profiler_totals().total_ms;
    profiler_count(name);
    profiler_count(name);
    EXPECT_EQ(profiler_totals().counts.at(name), 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // More than a second has passed: this call closes the second that holds the two events.
    profiler_count(name);
    EXPECT_EQ(profiler_last_second().total_ms, 1000);
    EXPECT_EQ(profiler_last_second().counts.at(name), 2);
    EXPECT_EQ(profiler_totals().counts.at(name), 3);
    EXPECT_GE(profiler_totals().total_ms - totals_before, 1100);
}

}  // namespace
}  // namespace morvane
