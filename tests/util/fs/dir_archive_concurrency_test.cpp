// Concurrency of the directory archive's background writer: writes, reads, flushes and stops from
// several threads at once.
#include "util/fs/dir_archive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/log_capture.h"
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

TEST(DirArchiveConcurrency, TwoArchivesOverOneFolderNeverShowATornFile) {
    temp_dir dir;
    constexpr int archives = 2;
    constexpr int rounds = 48;
    // Lengths and bytes differ from write to write, so a torn, truncated or mixed file is none of them.
    const auto content = [](int a, int r) {
        return std::string(4096 * (1 + r % 6), static_cast<char>('a' + a * 6 + r % 6)) + std::to_string(r);
    };
    std::set<std::string> whole{"initial"};
    for (int a = 0; a < archives; ++a) {
        for (int r = 0; r < rounds; ++r) {
            whole.insert(content(a, r));
        }
    }
    {
        // The first content goes through an archive too, so the log formats its first line before
        // the writers race, as the program logs its first line before main: the standard library
        // fills a character cache on first use without a lock.
        dir_archive first(dir.path().string());
        first.write("shared", "initial");
    }
    log_capture log;
    std::atomic<int> writing{archives};
    std::vector<std::thread> writers;
    for (int a = 0; a < archives; ++a) {
        writers.emplace_back([&, a] {
            dir_archive archive(dir.path().string());
            for (int r = 0; r < rounds; ++r) {
                archive.write("shared", content(a, r));
                if (r % 4 == 3) {
                    archive.flush();
                }
            }
            archive.flush();
            --writing;
        });
    }
    int reads = 0;
    int torn = 0;
    while (writing > 0) {
        torn += whole.count(read_file(dir.file("shared"))) == 0 ? 1 : 0;
        ++reads;
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // Each archive lands its writes in order, so the last to land is some archive's last.
    std::set<std::string> last_writes;
    for (int a = 0; a < archives; ++a) {
        last_writes.insert(content(a, rounds - 1));
    }
    EXPECT_EQ(last_writes.count(read_file(dir.file("shared"))), 1u);
    EXPECT_EQ(whole.count(read_file(dir.file("shared.bak"))), 1u);
    EXPECT_EQ(log.messages(3), std::vector<std::string>());
    // Every temporary name was either renamed into place or removed.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"shared", "shared.bak"}));
}

}  // namespace
}  // namespace morvane
