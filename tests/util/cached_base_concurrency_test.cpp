// Purges on one thread while other threads create, register, re-register and destroy cached objects.
#include "util/cached_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace morvane {
namespace {

// Its cache is a vector that drop_cache clears; the destructor leaves the registry before the
// vector goes, so a purge on another thread never touches a destroyed member.
class vector_cache : public cached_base {
public:
    explicit vector_cache(std::atomic<int>& drops) : drops_(drops), data_(64, 1) {}
    ~vector_cache() override { set_registered(false); }

    bool drop_cache() override
    {
        if (data_.empty())
            return false;
        data_.clear();
        data_.shrink_to_fit();
        ++drops_;
        return true;
    }

private:
    std::atomic<int>& drops_;
    std::vector<int> data_;
};

TEST(CachedBaseConcurrency, PurgeRacesRegistrationAndDestruction)
{
    std::atomic<int> drops{0};
    std::atomic<bool> done{false};
    std::thread purger([&] {
        while (!done)
            cached_base::purge();
    });

    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&drops] {
            for (int round = 0; round < 300; ++round) {
                std::vector<std::unique_ptr<cached_base>> objects;
                for (int i = 0; i < 4; ++i) {
                    objects.push_back(std::make_unique<vector_cache>(drops));
                    objects.back()->set_registered(true);
                }
                objects[0]->set_registered(true);
                objects[1]->set_registered(false);
                objects.pop_back();  // destroyed while registered, through a base pointer
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    done = true;
    purger.join();

    // Everything has been destroyed, so nothing is left to ask.
    EXPECT_FALSE(cached_base::purge());
}

}  // namespace
}  // namespace morvane
