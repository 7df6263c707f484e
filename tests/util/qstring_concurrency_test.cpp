// Reference counts of interned strings copied and dropped on several threads at once.
#include "util/qstring.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(QstringConcurrency, CopiesOnSeveralThreadsKeepTheCountExact) {
    constexpr int threads = 4;
    constexpr int rounds = 20000;
    std::uint32_t id = 0;
    {
        const qstring shared("shared across threads");
        id = shared.id();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&shared] {
                std::vector<qstring> held;
                for (int i = 0; i < rounds; ++i) {
                    held.push_back(shared);
                    if (held.size() == 8)
                        held.clear();
                }
                qstring assigned;
                for (int i = 0; i < rounds; ++i) {
                    assigned = shared;
                    qstring moved(std::move(assigned));
                    assigned = moved;
                }
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        // Every copy is gone again: only this thread's reference keeps the entry alive.
        EXPECT_EQ(qstring("shared across threads").id(), id);
    }
    // The last reference went with the scope, so the entry was freed and a new one is made.
    EXPECT_GT(qstring("shared across threads").id(), id);
}

TEST(QstringConcurrency, StaticNamesAreSharedFreely) {
    const qstring frame(81);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([] {
            for (int i = 0; i < 20000; ++i) {
                const qstring copy(81);
                const qstring empty;
                EXPECT_TRUE(empty.empty());
                if (copy.id() != 81)
                    ADD_FAILURE();
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(frame.str(), "frame");
}

}  // namespace
}  // namespace morvane
