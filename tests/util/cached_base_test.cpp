// Tests of the cached-object registry: purge quotas, order, re-registration and destruction.
#include "util/cached_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace morvane {
namespace {

// Each time purge asks it to drop, the probe appends its id to the shared calls list and gives its
// fixed answer, so a test can read both the order of asking and the outcome. Its destructor
// unregisters it, so a purge after destruction never reaches it.
class probe : public cached_base {
public:
    probe(std::vector<int>& calls, int id, bool answer) : calls_(calls), id_(id), answer_(answer) {}
    ~probe() override { set_registered(false); }

    bool drop_cache() override
    {
        calls_.push_back(id_);
        return answer_;
    }

private:
    std::vector<int>& calls_;
    const int id_;
    const bool answer_;
};

// Ids equal the index and registration follows it, so the expected call lists below can be written
// as ids in registration order. Destroying the returned probes unregisters them all, which keeps
// cases independent.
std::vector<std::unique_ptr<probe>> registered_probes(std::vector<int>& calls, const std::vector<bool>& answers)
{
    std::vector<std::unique_ptr<probe>> probes;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        probes.push_back(std::make_unique<probe>(calls, static_cast<int>(i), answers[i]));
        probes.back()->set_registered(true);
    }
    return probes;
}

// Purge asks in registration order and stops once the drops reach half the registered count,
// rounded up. For example, with {true, false, true, true} the quota is 2, probes 0 and 2 reach it,
// and 3 is never asked. When nothing is registered or nobody drops, the result is false.
TEST(CachedBase, PurgeAsksUntilHalfHaveDropped)
{
    const struct {
        std::vector<bool> answers;
        std::vector<int> asked;
        bool result;
    } cases[] = {
        {{}, {}, false},
        {{true, true, true, true, true}, {0, 1, 2}, true},
        {{false, false, false, false, false}, {0, 1, 2, 3, 4}, false},
        {{true}, {0}, true},
        {{false, true, false, true}, {0, 1, 2, 3}, true},
        {{true, false, true, true}, {0, 1, 2}, true},
    };
    for (const auto& c : cases) {
        std::vector<int> calls;
        const auto probes = registered_probes(calls, c.answers);
        EXPECT_EQ(cached_base::purge(), c.result) << c.answers.size();
        EXPECT_EQ(calls, c.asked) << c.answers.size();
    }
}

TEST(CachedBase, ReRegisteringMovesToTheBack)
{
    std::vector<int> calls;
    const auto probes = registered_probes(calls, {false, false, false});
    // Registering an already registered probe moves it to the end instead of adding it again, so
    // the order becomes 1, 2, 0.
    probes[0]->set_registered(true);
    cached_base::purge();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 0}));
}

TEST(CachedBase, UnregisteringAndDestroyingRemove)
{
    std::vector<int> calls;
    auto probes = registered_probes(calls, {false, false, false});
    probes[1]->set_registered(false);
    // Unregistering a probe that is no longer registered has no effect.
    probes[1]->set_registered(false);
    // Destroying the probe through a base pointer must still run probe's destructor, which is what
    // unregisters it.
    std::unique_ptr<cached_base> through_base(probes[2].release());
    through_base.reset();
    cached_base::purge();
    EXPECT_EQ(calls, (std::vector<int>{0}));

    probes[0].reset();
    calls.clear();
    // With the last probe gone, the registry is empty: purge reports false and asks no one.
    EXPECT_FALSE(cached_base::purge());
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace morvane
