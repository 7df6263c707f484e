// Profiler: events counted and milliseconds summed per name, in running totals and per second.
#pragma once

#include <cstdint>

#include <boost/unordered_map.hpp>

#include "util/qstring.h"

namespace morvane {

// Milliseconds attributed to one scope name. 64-bit, like every profiler sum, so running totals
// cannot overflow however long the program runs or however far the clock jumps.
struct profiler_timing {
    std::int64_t inclusive_ms = 0;  // while the name stood anywhere on the scope stack (per occurrence)
    std::int64_t self_ms = 0;       // while the name stood on top of the scope stack
};

// One record of measurements; the maps hash by the qstring's cached hash and compare entries.
struct profiler_record {
    boost::unordered_map<qstring, std::int64_t> counts;
    boost::unordered_map<qstring, profiler_timing> times;
    std::int64_t total_ms = 0;
};

// The profiler keeps its state in this module and is not locked: call it from one thread only.
// Each of the next three first runs profiler_update. They throw what profiler_update throws, and
// std::bad_alloc when a name is new to a record.

// Counts one event under the name in the current second and in the totals.
void profiler_count(const qstring& name);
// Opens a scope of that name on top of the scope stack.
void profiler_enter(const qstring& name);
// Closes the topmost open scope of that name; a name that is not open changes nothing.
void profiler_leave(const qstring& name);

// Running totals since the first profiler call; never reset.
const profiler_record& profiler_totals();
// The last completed second (total_ms 1000 once one has completed; empty before that).
const profiler_record& profiler_last_second();

// Reads the wall clock (UTC, microseconds) and distributes the whole milliseconds passed since the
// previous call (the sub-millisecond rest is dropped; the first call measures from just before
// itself). Throws std::runtime_error("could not convert calendar time to UTC time") when the clock
// cannot be read, changing nothing.
void profiler_update();

// Distributes an interval of ms milliseconds (negative when the clock went back) over the totals
// and the current second, closing the current second into the last one when it would pass 1000 ms;
// the rest starts the new second unsplit. profiler_update calls it with the profiler's own records.
void profiler_distribute(profiler_record& totals, profiler_record& current_second,
                         profiler_record& last_second, std::int64_t ms);

// Adds ms to the record's total_ms, to the inclusive time of every open scope (once per
// occurrence) and to the self time of the topmost one.
void profiler_add_time(profiler_record& record, std::int64_t ms);

}  // namespace morvane
