// The log mutex under several threads: whole lines, one sink call at a time, one order everywhere.
#include "util/log.h"

#include <atomic>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/captured_stderr.h"

namespace morvane {
namespace {

using namespace test_support;

// Records lines without a lock of its own: the log mutex must be enough.
class unlocked_sink : public logger {
public:
    void write_line(int, const std::string& line) override {
        if (inside_.exchange(true))
            overlapped_ = true;
        text += line;
        ++count;
        inside_ = false;
    }
    std::string text;
    int count = 0;
    bool overlapped() const { return overlapped_; }

private:
    std::atomic<bool> inside_{false};
    std::atomic<bool> overlapped_{false};
};

std::string strip_colours(std::string text) {
    for (const char* colour : {"\x1b[32m", "\x1b[36m", "\x1b[0m"}) {
        const std::string sequence(colour);
        for (auto at = text.find(sequence); at != std::string::npos; at = text.find(sequence))
            text.erase(at, sequence.size());
    }
    return text;
}

TEST(LogConcurrency, LinesFromSeveralThreadsStayWholeAndInOneOrder) {
    constexpr int threads = 4;
    constexpr int lines_per_thread = 300;
    captured_stderr err;
    unlocked_sink sink;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < lines_per_thread; ++i)
                log_message(t % 2, "thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    EXPECT_FALSE(sink.overlapped());
    EXPECT_EQ(sink.count, threads * lines_per_thread);
    // The stream and the sink saw the same lines in the same order.
    EXPECT_EQ(strip_colours(err.str()), sink.text);
    std::istringstream lines(sink.text);
    std::string line;
    const std::regex whole_line("\\[[^\\]]+ (dbg|nfo)\\] thread \\d line \\d+");
    int counted = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, whole_line)) << line;
        ++counted;
    }
    EXPECT_EQ(counted, sink.count);
}

// Sinks may be made and dropped on several threads, but not while another thread logs: until the
// base part is fully built, and once the derived part is gone, the object is no complete sink.
TEST(LogConcurrency, SinksMadeAndDroppedOnSeveralThreadsLeaveTheRegistryWhole) {
    const std::size_t registered = logger_registry().size();
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                unlocked_sink first;
                unlocked_sink second;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(logger_registry().size(), registered);
    captured_stderr err;
    unlocked_sink sink;
    log_message(0, "after");
    EXPECT_EQ(sink.count, 1);
}

// A sink that attaches itself only once whole, and detaches before it is taken apart, may come and
// go while other threads log.
class attached_sink : public logger {
public:
    attached_sink() : logger(deferred_registration{}) { attach(); }
    ~attached_sink() override { detach(); }
    void write_line(int, const std::string& line) override { text += line; }
    std::string text;
};

TEST(LogConcurrency, AttachedSinksComeAndGoWhileOthersLog) {
    captured_stderr err;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done)
            log_message(0, "busy");
    });
    // Nothing touches a sink's text while it is attached: the writer may be filling it.
    for (int i = 0; i < 2000; ++i)
        attached_sink sink;
    done = true;
    writer.join();
    attached_sink last;
    log_message(0, "after");
    EXPECT_NE(last.text.find("after"), std::string::npos);
}

TEST(LogConcurrency, RelockIsRefusedOnlyOnTheHoldingThread) {
    log_mutex_type& mutex = log_mutex();
    std::unique_lock<log_mutex_type> held(mutex);
    EXPECT_THROW(mutex.lock(), std::system_error);
    std::atomic<bool> other_got_it{false};
    std::thread other([&] {
        std::lock_guard<log_mutex_type> lock(mutex);
        other_got_it = true;
    });
    held.unlock();
    other.join();
    EXPECT_TRUE(other_got_it);
}

}  // namespace
}  // namespace morvane
