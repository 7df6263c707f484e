// Tests of the file logger with lines logged from several threads.
#include "util/fs/log_file.h"

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

// Four threads of 100 lines each, so the file must hold exactly 400 lines.
constexpr int thread_count = 4;
constexpr int lines_per_thread = 100;


// The file's lines, each checked to be one whole line from one thread ("t<thread> n<number>").
std::vector<std::pair<int, int>> lines_of(const std::string& text) {
    std::vector<std::pair<int, int>> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int thread = -1, number = -1;
        // The search skips the stamp before "] t", and sscanf parses the thread and line numbers
        // from that point. If a line does not match, it is still pushed as (-1, -1) or partly
        // parsed, so the order check below fails as well.
        const auto at = line.find("] t");
        EXPECT_NE(at, std::string::npos) << line;
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at, "] t%d n%d", &thread, &number) != 2)
            ADD_FAILURE() << "broken line: " << line;
        result.emplace_back(thread, number);
    }
    return result;
}

TEST(LogFileConcurrency, WholeLinesInLoggingOrder) {
    temp_dir dir;
    const std::string name = dir.file("threads.log");
    // A capture made before the sink sees the same messages. The file must equal its text byte for
    // byte, so both sinks must get the lines in one order.
    log_capture reference;
    {
        // A minimum level of 0 lets every level that n % 5 gives (0 to 4) through.
        log_file sink(name, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < thread_count; ++t) {
            threads.emplace_back([t] {
                for (int n = 0; n < lines_per_thread; ++n)
                    log_message(n % 5, "t" + std::to_string(t) + " n" + std::to_string(n));
            });
        }
        // All threads are joined inside the block, so the sink outlives every log_message call.
        for (std::thread& thread : threads)
            thread.join();
    }
    const std::string text = read_file(name);
    EXPECT_EQ(text, reference.text());
    const std::vector<std::pair<int, int>> lines = lines_of(text);
    EXPECT_EQ(lines.size(), std::size_t{thread_count * lines_per_thread});
    // Each thread's next expected number starts at 0, because map access default-inserts. Once t2
    // has shown n0 and n1, next[2] is 2, so a lost, doubled or reordered line of that thread
    // fails.
    std::map<int, int> next;
    for (const auto& [thread, number] : lines) {
        EXPECT_EQ(number, next[thread]) << "thread " << thread;
        next[thread] = number + 1;
    }
}

// Over three rounds, each with its own file, the sink is built and destroyed while four threads
// keep logging without pause.
TEST(LogFileConcurrency, BuiltAndDestroyedWhileOthersLog) {
    temp_dir dir;
    std::atomic<bool> stop(false);
    std::atomic<int> logged(0);
    for (int round = 0; round < 3; ++round) {
        const std::string name = dir.file("round" + std::to_string(round) + ".log");
        std::unique_ptr<log_file> sink;
        logged = 0;
        stop = false;
        std::vector<std::thread> threads;
        for (int t = 0; t < thread_count; ++t) {
            threads.emplace_back([t, &stop, &logged] {
                for (int n = 0; !stop; ++n) {
                    log_message(1, "t" + std::to_string(t) + " n" + std::to_string(n));
                    ++logged;
                }
            });
        }
        // Waiting for 20 counted lines makes sure the threads are running before the sink is
        // built.
        while (logged < 20)
            std::this_thread::yield();
        sink = std::make_unique<log_file>(name, 0);  // while the threads log
        // Each thread may count one line it logged before the sink came, so
        // 50 lines in the file take 50 counts beyond those.
        const int before = logged;
        while (logged < before + thread_count + 50)
            std::this_thread::yield();
        sink.reset();  // while the threads go on logging
        // Every line written to the file was counted by after, except for at most one per thread
        // that was being logged when after was read. This gives the upper bound checked at the
        // end.
        const int after = logged;
        // Another 50 lines are logged after reset, so logging keeps running over the destroyed
        // sink.
        while (logged < after + 50)
            std::this_thread::yield();
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
        const std::vector<std::pair<int, int>> lines = lines_of(read_file(name));
        // The wait for before + thread_count + 50 counts guarantees at least 50 lines reached the
        // file. For example, with before at 24, the file gets the lines counted between 28 and 78.
        EXPECT_GE(lines.size(), 50u);
        EXPECT_LE(lines.size(), static_cast<std::size_t>(after + thread_count));
    }
}

}  // namespace
}  // namespace morvane
