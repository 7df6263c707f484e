// Interned strings and the log line, each beside the obvious standard-library form of the same work.
#include <ctime>
#include <iostream>
#include <mutex>
#include <string>
#include <unordered_set>

#include <benchmark/benchmark.h>

#include "util/log.h"
#include "util/qstring.h"
#include "util/static_strings.h"

namespace {

using morvane::qstring;

// The text that the hit benchmarks look up, both in the pool and in the standard set.
const std::string hit_text = "frame";
// Twenty-eight characters, which is longer than the inline buffer of common std::string
// implementations, so a std::string copy of it is likely to allocate.
const std::string long_text = "ceiling_walk_without_falling";

// The same names the pool holds, in the standard container.
const std::unordered_set<std::string>& standard_names() {
    // Built once, from the same static_strings array the pool is filled from.
    static const std::unordered_set<std::string> names(std::begin(morvane::static_strings),
                                                       std::end(morvane::static_strings));
    return names;
}

void intern_hit(benchmark::State& state) {
    for (auto _ : state) {
        // The qstring is constructed and destroyed in every iteration, so both the lookup and the
        // release are timed.
        qstring q(hit_text);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(intern_hit);

void std_set_lookup_hit(benchmark::State& state) {
    const auto& names = standard_names();
    for (auto _ : state) {
        auto it = names.find(hit_text);
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(std_set_lookup_hit);

// A text that is not interned: a new entry is made and, when the qstring goes, freed again.
void intern_miss(benchmark::State& state) {
    const std::string text = "not a static name at all";
    for (auto _ : state) {
        qstring q(text);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(intern_miss);

void std_set_insert_erase_miss(benchmark::State& state) {
    // Works on a copy of the shared set. Erasing through the iterator that insert returned puts
    // the copy back in its starting state after every iteration.
    std::unordered_set<std::string> names = standard_names();
    const std::string text = "not a static name at all";
    for (auto _ : state) {
        auto inserted = names.insert(text);
        benchmark::DoNotOptimize(inserted);
        names.erase(inserted.first);
    }
}
BENCHMARK(std_set_insert_erase_miss);

void std_set_lookup_miss(benchmark::State& state) {
    const auto& names = standard_names();
    const std::string text = "not a static name at all";
    for (auto _ : state) {
        auto it = names.find(text);
        benchmark::DoNotOptimize(it);
    }
}
BENCHMARK(std_set_lookup_miss);

void qstring_copy(benchmark::State& state) {
    const qstring original(long_text);
    for (auto _ : state) {
        // Set against std_string_copy, which copies the same 28-character text.
        qstring copy = original;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(qstring_copy);

void std_string_copy(benchmark::State& state) {
    const std::string original(long_text);
    for (auto _ : state) {
        std::string copy = original;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(std_string_copy);

void qstring_equality(benchmark::State& state) {
    const qstring a(long_text);
    // b is built from a separate std::string rather than from long_text itself, so the comparison
    // does not depend on both sharing one source object.
    const qstring b(std::string(long_text.c_str()));
    for (auto _ : state) {
        bool equal = a == b;
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(qstring_equality);

void std_string_equality(benchmark::State& state) {
    const std::string a(long_text);
    const std::string b(long_text.c_str());
    for (auto _ : state) {
        bool equal = a == b;
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(std_string_equality);

// Swallows what is written, so the log's stderr output costs only the stream's own work.
class null_buffer : public std::streambuf {
protected:
    // Returning c rather than EOF tells the stream the write succeeded, so it never enters a
    // failed state.
    int overflow(int c) override { return c; }
    // Reports all n characters as written while storing none of them.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class counting_sink : public morvane::logger {
public:
    // Only counts bytes; the level argument is ignored.
    void write_line(int, const std::string& line) override { bytes += line.size(); }
    std::size_t bytes = 0;
};

void log_line_to_registered_logger(benchmark::State& state) {
    null_buffer null;
    // The old buffer is kept so that std::cerr can be restored once the run is over.
    std::streambuf* const previous = std::cerr.rdbuf(&null);
    {
        // The inner scope ends the sink's life before std::cerr's buffer is restored.
        counting_sink sink;
        for (auto _ : state)
            morvane::log_message(1, "Loaded 134 sprites");
        benchmark::DoNotOptimize(sink.bytes);
    }
    std::cerr.rdbuf(previous);
}
BENCHMARK(log_line_to_registered_logger);

// The same line by hand: a lock, a strftime stamp, a string, a stream write and one sink call.
void std_stamped_line_to_stream(benchmark::State& state) {
    null_buffer null;
    std::ostream out(&null);
    std::mutex mutex;
    std::size_t sink_bytes = 0;
    for (auto _ : state) {
        // The lock is never contended; only the cost of taking it and releasing it is measured.
        std::lock_guard<std::mutex> lock(mutex);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%b-%d %H:%M:%S", &local);
        const std::string line = std::string("[") + stamp + " nfo] " + "Loaded 134 sprites" + "\n";
        // The ANSI escape sequences that switch to cyan and then reset the colour wrap each line.
        out << "\x1b[36m" << line << "\x1b[0m";
        // Flushing every line adds a per-line flush to the measured cost.
        out.flush();
        sink_bytes += line.size();
    }
    benchmark::DoNotOptimize(sink_bytes);
}
BENCHMARK(std_stamped_line_to_stream);

}  // namespace
