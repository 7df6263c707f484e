// The six demos the build records into data/kelm/: each replays through the
// real step in step with its file, to the end the recording run reached, and
// together they show the game's variety.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/demo.h"
#include "game/demo_files.h"
#include "game/maps.h"
#include "game/objects.h"
#include "game/play_state.h"
#include "game/spawn.h"
#include "tests/game/level_fixtures.h"

namespace morvane::kelm {
namespace {

// What the recording run of one demo reached, as the recording tool wrote it
// beside the data folder.
struct DemoRecord {
    int number = -1;
    int map = -1;
    int steps = 0;
    int score = 0;
    std::string end;
    bool power_taken = false;
    int destroyed = 0;
};

std::vector<DemoRecord> demo_records()
{
    std::ifstream in(std::string(KELM_BINARY_DIR) + "/demo_records.txt");
    std::vector<DemoRecord> records;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        DemoRecord record;
        fields >> record.number >> record.map >> record.steps >> record.score >> record.end >>
            record.power_taken >> record.destroyed;
        if (fields)
            records.push_back(record);
    }
    return records;
}

int monster_count()
{
    int count = 0;
    for (const Object* object : object_slots)
        count += dynamic_cast<const Monster*>(object) != nullptr;
    return count;
}

// The demos are read from "data/kelm/" under the working directory, as the
// game reads them; the build tree is where the build puts them.
class ShippedDemo : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(KELM_BINARY_DIR);
        testing::reset_level_state();
        const std::vector<DemoRecord> records = demo_records();
        ASSERT_EQ(records.size(), 6u) << "demo_records.txt beside the data folder";
        record_ = records[std::size_t(GetParam())];
        ASSERT_EQ(record_.number, GetParam());
    }
    void TearDown() override
    {
        testing::reset_level_state();
        std::filesystem::current_path(previous_);
    }

    std::filesystem::path previous_;
    DemoRecord record_;
};

TEST_P(ShippedDemo, ReplaysToItsRecordedEndExactlyWhereTheFileEnds)
{
    ASSERT_TRUE(start_demo_playback(GetParam()));
    EXPECT_EQ(current_map, record_.map);
    EXPECT_FALSE(paused);

    int steps = 0;
    bool power_taken = false;
    int destroyed = 0;
    while (!demo_finished() && steps <= record_.steps) {
        const int monsters = monster_count();
        demo_tick();
        ++steps;
        power_taken = power_taken || power_timer > 0;
        destroyed += monsters - monster_count();
    }
    // The level ended at the recorded step, with the file still open: no
    // read went past its end.
    EXPECT_EQ(steps, record_.steps);
    EXPECT_GE(steps * 16, 20000) << "shorter than 20 seconds of play";
    ASSERT_TRUE(demo_playing()) << "the file ran out before the level ended";
    EXPECT_EQ(level_cleared() ? "cleared" : life_lost() ? "lost" : "running", record_.end);
    EXPECT_EQ(score, record_.score);
    EXPECT_EQ(power_taken, record_.power_taken);
    EXPECT_EQ(destroyed, record_.destroyed);
    // And every byte was used: the next read finds the end of the file.
    EXPECT_EQ(demo_read_byte(), 0);
    EXPECT_FALSE(demo_playing()) << "bytes are left over after the level ended";
}

INSTANTIATE_TEST_SUITE_P(Demos, ShippedDemo, ::testing::Range(0, 6));

// Monster codes of the maps' letters, one per kind: 1 wanderer, 2 red
// triangle, 3 wall follower, 4 and 5 the sliders, 7 and 8 the ambushers, 9
// and 10 the fast hunting sliders, 11 and 13 the green and gold stars.
std::set<int> kinds_on_map(int map)
{
    std::set<int> kinds;
    for (int row = 0; row < level_height(map); ++row) {
        for (int column = 0; column < level_width(map); ++column) {
            const int code = level_monster_code(map, column, row);
            if (code == 8)
                kinds.insert(7);
            else if (code == 10)
                kinds.insert(9);
            else if (code != 0)
                kinds.insert(code);
        }
    }
    return kinds;
}

TEST(ShippedDemos, SixMapsFromAcrossTheGameShowEveryKindAndThePowerStar)
{
    const std::vector<DemoRecord> records = demo_records();
    ASSERT_EQ(records.size(), 6u);
    std::set<int> sections;
    std::set<int> kinds;
    int powered_kills = 0;
    for (const DemoRecord& record : records) {
        ASSERT_GE(record.map, 0);
        ASSERT_LT(record.map, level_count);
        sections.insert(record.map / 5);
        const std::set<int> on_map = kinds_on_map(record.map);
        kinds.insert(on_map.begin(), on_map.end());
        powered_kills += record.destroyed;
    }
    EXPECT_EQ(sections.size(), 6u) << "six maps, each from a different section";
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 7, 9, 11, 13}));
    EXPECT_GT(powered_kills, 0) << "no demo shows the power star in use";
}

}  // namespace
}  // namespace morvane::kelm
