// Whole levels: a real map played with scripted inputs, and the property that
// demos stand on: a recorded byte stream replays every position step for step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "game/hunters.h"
#include "game/play_state.h"
#include "game/wanderers.h"
#include "tests/game/level_fixtures.h"

namespace morvane::kelm {
namespace {

using testing::Bytes;
using testing::DemoFile;
using testing::LevelState;
using testing::spawn_map;

constexpr int up = 1, right = 8;

class Level : public testing::LevelTest {
protected:
    DemoFile demo_;
};

// Wanderers that will choose (and record a byte) in the coming step.
int coming_decisions()
{
    int count = 0;
    for (const Object* object : object_slots) {
        const bool random = dynamic_cast<const BlueTriangle*>(object) ||
                            dynamic_cast<const GreenStar*>(object);
        count += random && object->on_cell();
    }
    return count;
}

TEST_F(Level, MapZeroPlayedAlongItsLeftColumnAndTopRow)
{
    std::srand(12);
    demo_.record();
    spawn_map(0);
    const Player& player = static_cast<const Player&>(*object_slots[0]);

    // Right into the dot at (1, 8) and against the wall at (2, 8); up the
    // column of dots to (1, 1) under the wall row; right along row 1 to its
    // end, where the wall column 0 stops the player across the edge.
    std::vector<int> inputs(16, right);
    inputs.resize(inputs.size() + 7 * 16 + 5, up);
    inputs.resize(inputs.size() + 14 * 16 + 5, right);
    int decisions = 0;
    for (const int input : inputs) {
        decisions += coming_decisions();
        testing::take_step(input);
        ASSERT_TRUE(level_running);
        ASSERT_EQ(player.death_timer, -1);
    }
    stop_demo_recording();

    EXPECT_EQ(player.x, 15 * 48);
    EXPECT_EQ(player.y, 1 * 48);
    EXPECT_EQ(score, 1 + 7 + 14);
    EXPECT_EQ(count_dots(), 124 - 22);
    EXPECT_EQ(grid_cell(1, 8), grid_empty);
    EXPECT_EQ(grid_cell(15, 1), grid_empty);
    EXPECT_EQ(grid_cell(15, 2), grid_dot);
    EXPECT_EQ(power_timer, 0);

    // The spawn's 4 directions and the star's cell, then every step's input
    // byte followed by the decisions of the wanderers on their cells.
    const Bytes bytes = demo_.bytes();
    ASSERT_EQ(bytes.size(), 6 + inputs.size() + decisions);
    EXPECT_EQ(bytes[6], right);
}

TEST_F(Level, AMonsterKillsTheUnpoweredPlayerAndTheLifeEndsFiftyStepsLater)
{
    // A RedTriangle three cells right of the player in a closed corridor.
    testing::build_text_grid({"########", "#      #", "########"});
    add_object(new Player(1, 1));
    add_object(new RedTriangle(4, 1));
    level_running = true;
    object_slots[0]->direction = 1;
    object_slots[1]->direction = 3;  // a RedTriangle never reverses unless boxed in
    int step = 0;
    while (static_cast<Player*>(object_slots[0])->death_timer == -1 && step < 100) {
        testing::take_step(0);
        ++step;
    }
    // 3 + 2 pixels per step bring the boxes from 144 to 47 pixels apart.
    EXPECT_EQ(step, 20);
    for (int i = 0; i < 49; ++i)
        testing::take_step(0);
    EXPECT_TRUE(level_running);
    testing::take_step(0);
    EXPECT_FALSE(level_running);
}

// Records `steps` steps of map `map` from seed `seed` with inputs that change
// every few steps, giving power at step 150, and answers the state after
// every step.
std::vector<LevelState> record_map(const DemoFile& demo, int map, unsigned seed, int steps)
{
    testing::reset_level_state();
    std::srand(seed);
    std::mt19937 inputs(seed);
    demo.record();
    spawn_map(map);
    std::vector<LevelState> states;
    int input = 0;
    for (int step = 0; step < steps && level_running; ++step) {
        if (step % 20 == 0)
            input = int(inputs() % 16);
        if (step == 150)
            power_timer = 600;
        testing::take_step(input);
        states.push_back(testing::level_state());
    }
    stop_demo_recording();
    return states;
}

// Plays the recording back from another seed and checks every step.
void replay_map(const DemoFile& demo, int map, const std::vector<LevelState>& states)
{
    testing::reset_level_state();
    std::srand(999);
    demo.play();
    spawn_map(map);
    for (std::size_t step = 0; step < states.size(); ++step) {
        if (step == 150)
            power_timer = 600;
        testing::take_step(0);
        ASSERT_TRUE(testing::level_state() == states[step]) << "map " << map << " step " << step;
    }
    // The file was used up exactly.
    ASSERT_TRUE(demo_playing());
    EXPECT_EQ(demo_read_byte(), 0);
    EXPECT_FALSE(demo_playing());
}

// Maps with every kind the built-in maps place: A to E, G to K, M and the
// small a, c, g, i, j, m.
const int maps_with_every_kind[] = {6, 14, 17, 19, 24, 29, 34, 39, 44, 46, 49};

TEST_F(Level, RecordingsReplayStepForStepOnMapsWithEveryKind)
{
    for (const int map : maps_with_every_kind) {
        const std::vector<LevelState> states = record_map(demo_, map, 40 + map, 600);
        ASSERT_FALSE(states.empty());
        replay_map(demo_, map, states);
    }
}

TEST_F(Level, TheSameSeedAndInputsGiveTheSameBytesAndPositions)
{
    for (const int map : {17, 34, 44}) {
        const std::vector<LevelState> first = record_map(demo_, map, 7, 400);
        const Bytes bytes = demo_.bytes();
        const std::vector<LevelState> second = record_map(demo_, map, 7, 400);
        EXPECT_EQ(demo_.bytes(), bytes) << map;
        EXPECT_TRUE(first == second) << map;
    }
}

// RedStar has no letter in the built-in maps: a level of every kind on a
// hand-drawn grid, created by hand in the same order on both sides.
void populate_every_kind()
{
    add_object(new Player(1, 1));
    add_object(new RedStar(6, 1));
    add_object(new RedStar(1, 6));
    add_object(new RedStar(9, 9));
    add_object(new BlueTriangle(5, 5));
    add_object(new PurpleTriangle(9, 1));
    add_object(new GreenStar(1, 9));
    add_object(new NSSlider(5, 9));
    add_object(new EWSlider(9, 5));
    add_object(new RedTriangle(5, 1));
    add_object(new CyanTriangle(1, 5, false));
    add_object(new CyanTriangle(7, 7, true));
    add_object(new RedSlider(3, 3, false));
    add_object(new RedSlider(7, 3, true));
    add_object(new GoldStar(3, 7));
    add_object(new BonusStar(3, 5));
    level_running = true;
}

const std::vector<std::string> every_kind_grid = {
    "............",
    ".#.##.##.#..",
    "............",
    ".#.#.##.#.#.",
    "...#....#...",
    ".#...##...#.",
    "...#....#...",
    ".#.#.##.#.#.",
    "............",
    ".#.##.##.#..",
    "............",
    "...#....#...",
};

TEST_F(Level, EveryKindIncludingTheRedStarReplaysStepForStep)
{
    std::srand(31);
    std::mt19937 inputs(31);
    demo_.record();
    testing::build_text_grid(every_kind_grid);
    populate_every_kind();
    std::vector<LevelState> states;
    int input = 0;
    for (int step = 0; step < 800 && level_running; ++step) {
        if (step % 15 == 0)
            input = int(inputs() % 16);
        testing::take_step(input);
        states.push_back(testing::level_state());
    }
    stop_demo_recording();

    testing::reset_level_state();
    std::srand(32);
    demo_.play();
    testing::build_text_grid(every_kind_grid);
    populate_every_kind();
    testing::expect_replay(states);
}

}  // namespace
}  // namespace morvane::kelm
