// Profiler state, the clock reading and the distribution of time over the records.
#include "util/profiler.h"

#include <utility>
#include <vector>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace morvane {

namespace {

constexpr std::int64_t second_ms = 1000;

// The three records plus the names of the open scopes, with the innermost scope last.
struct profiler_state {
    profiler_record totals;
    profiler_record current_second;
    profiler_record last_second;
    std::vector<qstring> profiler_scope_stack;
};

// Built on first use, so a profiler call from another unit's static initialisation finds it
// ready whatever the order of the units.
profiler_state& state() {
    static profiler_state profiler;
    return profiler;
}

boost::posix_time::ptime clock_now() {
    return boost::posix_time::microsec_clock::universal_time();
}

}  // namespace

void profiler_add_time(profiler_record& record, std::int64_t ms) {
    const std::vector<qstring>& stack = state().profiler_scope_stack;
    // Every occurrence of a name counts. With the stack [a, b, a], an interval adds twice to a's
    // inclusive time, once to b's, and its self time goes to a.
    for (const qstring& name : stack)
        record.times[name].inclusive_ms += ms;
    if (!stack.empty())
        record.times[stack.back()].self_ms += ms;
    record.total_ms += ms;
}

void profiler_distribute(profiler_record& totals, profiler_record& current_second,
                         profiler_record& last_second, std::int64_t ms) {
    profiler_add_time(totals, ms);
    const std::int64_t filled = current_second.total_ms;
    // For example, with 900 ms filled and an interval of 250, 100 ms completes the current second
    // and 150 ms starts the new one. With 0 ms filled and an interval of 2500, the new second gets
    // 1500 unsplit. A negative interval always stays in the current second.
    if (filled + ms <= second_ms) {
        profiler_add_time(current_second, ms);
        return;
    }
    profiler_add_time(current_second, second_ms - filled);
    // The current record is reset after the move because a moved-from map's contents are not
    // guaranteed.
    last_second = std::move(current_second);
    current_second = profiler_record();
    profiler_add_time(current_second, filled + ms - second_ms);
}

void profiler_update() {
    // The not-a-date-time value marks the first call, which sets previous to the current time so
    // that its interval is close to 0.
    static boost::posix_time::ptime previous(boost::posix_time::not_a_date_time);
    if (previous.is_not_a_date_time())
        previous = clock_now();
    const boost::posix_time::ptime now = clock_now();
    // Integer division truncates toward zero, also for a clock that went back.
    const std::int64_t ms = (now - previous).total_microseconds() / 1000;
    previous = now;
    profiler_state& profiler = state();
    profiler_distribute(profiler.totals, profiler.current_second, profiler.last_second, ms);
}

void profiler_count(const qstring& name) {
    profiler_update();
    profiler_state& profiler = state();
    // Counts go straight into the current second and the totals; only profiler_distribute moves
    // them into last_second.
    ++profiler.current_second.counts[name];
    ++profiler.totals.counts[name];
}

void profiler_enter(const qstring& name) {
    profiler_update();
    state().profiler_scope_stack.push_back(name);
}

void profiler_leave(const qstring& name) {
    profiler_update();
    std::vector<qstring>& stack = state().profiler_scope_stack;
    // The reverse search finds the innermost occurrence. std::next(it).base() is the forward
    // iterator to that same element.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (*it == name) {
            stack.erase(std::next(it).base());
            return;
        }
    }
}

const profiler_record& profiler_totals() {
    return state().totals;
}

const profiler_record& profiler_last_second() {
    return state().last_second;
}

}  // namespace morvane
