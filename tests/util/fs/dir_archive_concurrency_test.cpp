// Concurrency of the directory archive's background writer: writes, reads, flushes and stops from
// several threads at once.
#include "util/fs/dir_archive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace morvane {
namespace {

using namespace test_support;
using fs::dir_archive;

TEST(DirArchiveConcurrency, WritersReadersAndFlushersTogetherLoseNothing) {
    temp_dir dir;
    constexpr int writers = 4;
    constexpr int rounds = 12;
    {
        dir_archive archive(dir.path().string());
        std::atomic<bool> writing{true};
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back([&archive, w] {
                const std::string own = "own/" + std::to_string(w);
                for (int r = 0; r < rounds; ++r) {
                    const std::string value = std::to_string(w) + ":" + std::to_string(r);
                    archive.write(own, value);
                    archive.write("shared", value);
                    // Only this thread writes its own name: queued or landed, it reads back.
                    EXPECT_EQ(archive.read(own), value);
                    if (r % 4 == 3) {
                        archive.flush();
                    }
                }
            });
        }
        // Two threads stopping the writer over and over, so stops overlap each other and writes.
        for (int f = 0; f < 2; ++f) {
            threads.emplace_back([&archive, &writing] {
                while (writing) {
                    archive.flush();
                    archive.exists("shared");
                    std::this_thread::yield();
                }
            });
        }
        for (int w = 0; w < writers; ++w) {
            threads[w].join();
        }
        writing = false;
        for (std::size_t t = writers; t < threads.size(); ++t) {
            threads[t].join();
        }
        for (int w = 0; w < writers; ++w) {
            EXPECT_EQ(archive.read("own/" + std::to_string(w)), std::to_string(w) + ":" + std::to_string(rounds - 1));
        }
    }
    for (int w = 0; w < writers; ++w) {
        EXPECT_EQ(read_file(dir.file("own/" + std::to_string(w))), std::to_string(w) + ":" + std::to_string(rounds - 1));
        EXPECT_EQ(read_file(dir.file("own/" + std::to_string(w) + ".bak")),
                  std::to_string(w) + ":" + std::to_string(rounds - 2));
    }
    const std::string shared = read_file(dir.file("shared"));
    EXPECT_EQ(shared.substr(shared.find(':')), ":" + std::to_string(rounds - 1));
}

TEST(DirArchiveConcurrency, AWriteDuringAStopIsNotStranded) {
    temp_dir dir;
    dir_archive archive(dir.path().string());
    for (int i = 0; i < 30; ++i) {
        archive.write("a", "first " + std::to_string(i));
        std::thread stopper([&archive] { archive.flush(); });
        archive.write("b", "second " + std::to_string(i));
        stopper.join();
        archive.flush();
        EXPECT_EQ(read_file(dir.file("a")), "first " + std::to_string(i));
        EXPECT_EQ(read_file(dir.file("b")), "second " + std::to_string(i));
    }
}

}  // namespace
}  // namespace morvane
