// Level spawning: the player and the monsters from the map's letters, their
// recorded decisions in row-major order, the power star's cell, respawning
// after a lost life, and playback of a spawn.
#include "game/spawn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>

#include "game/hunters.h"
#include "game/play_state.h"
#include "game/wanderers.h"
#include "tests/game/level_fixtures.h"

namespace morvane::kelm {
namespace {

using testing::Bytes;
using testing::DemoFile;
using testing::spawn_map;

class Spawning : public testing::LevelTest {
protected:
    static const BonusStar* star()
    {
        for (const Object* object : object_slots) {
            if (auto* s = dynamic_cast<const BonusStar*>(object))
                return s;
        }
        return nullptr;
    }

    DemoFile demo_;
};

// The recorded bytes each kind draws at creation.
int creation_bytes(const Object& monster)
{
    if (dynamic_cast<const EWSlider*>(&monster))
        return 3;
    if (dynamic_cast<const NSSlider*>(&monster))
        return 2;
    return 1;
}

TEST_F(Spawning, MapZeroGetsItsPlayerMonstersAndStar)
{
    std::srand(1);
    spawn_map(0);
    ASSERT_NE(dynamic_cast<Player*>(object_slots[0]), nullptr);
    EXPECT_EQ(object_slots[0]->x, 0);
    EXPECT_EQ(object_slots[0]->y, 8 * 48);
    EXPECT_EQ(object_slots[0]->direction, 2);
    const int cells[4][2] = {{7, 7}, {9, 7}, {7, 9}, {9, 9}};
    for (int i = 0; i < 4; ++i) {
        const Object* monster = object_slots[1 + i];
        ASSERT_NE(dynamic_cast<const BlueTriangle*>(monster), nullptr);
        EXPECT_EQ(monster->x, cells[i][0] * 48);
        EXPECT_EQ(monster->y, cells[i][1] * 48);
        EXPECT_GE(monster->direction, 0);
        EXPECT_LE(monster->direction, 3);
    }
    ASSERT_NE(star(), nullptr);
    EXPECT_EQ(star(), object_slots[5]);
    EXPECT_EQ(object_slots[6], nullptr);
    EXPECT_TRUE(level_running);
    EXPECT_TRUE(paused);
}

TEST_F(Spawning, EveryMapRecordsItsMonstersBytesInRowMajorOrderThenTheStar)
{
    for (int map = 0; map < level_count; ++map) {
        SCOPED_TRACE(map);
        std::srand(unsigned(map) + 100);
        demo_.record();
        spawn_map(map);
        stop_demo_recording();
        const Bytes bytes = demo_.bytes();

        std::size_t at = 0;
        int previous = -1;
        for (int slot = 1; slot < object_slot_count && object_slots[slot]; ++slot) {
            const Object& object = *object_slots[slot];
            if (!dynamic_cast<const Monster*>(&object))
                continue;
            const int order = object.y / 48 * 100 + object.x / 48;
            EXPECT_GT(order, previous);
            previous = order;
            EXPECT_EQ(level_monster_code(map, object.x / 48, object.y / 48) != 0, true);
            at += creation_bytes(object);
            ASSERT_LE(at, bytes.size());
            EXPECT_EQ(bytes[at - 1], object.direction);
        }
        const BonusStar* s = star();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(bytes.size(), at + 2);
        EXPECT_EQ(bytes[at], s->x / 48);
        EXPECT_EQ(bytes[at + 1], s->y / 48);
    }
}

TEST_F(Spawning, SmallLettersStandOnEmptyCellsCapitalsOnDots)
{
    spawn_map(0);  // a x 4
    EXPECT_EQ(grid_cell(7, 7), grid_empty);
    EXPECT_EQ(count_dots(), 124);
    spawn_map(6);  // A x 2, B x 2
    int on_dots = 0;
    for (int slot = 1; slot < object_slot_count; ++slot) {
        const Object* object = object_slots[slot];
        if (dynamic_cast<const Monster*>(object))
            on_dots += grid_cell(object->column(), object->row()) == grid_dot;
    }
    EXPECT_EQ(on_dots, 4);
}

TEST_F(Spawning, TheStarStartsLeftOfAndAboveThePlayerTheShorterWayRound)
{
    // Map 41 is 16 x 16 with the player on (8, 8): only columns and rows 1 to 5.
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::srand(seed);
        spawn_map(41);
        const BonusStar* s = star();
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->column(), 1);
        EXPECT_LE(s->column(), 5);
        EXPECT_GE(s->row(), 1);
        EXPECT_LE(s->row(), 5);
        EXPECT_FALSE(grid_is_wall(s->column(), s->row()));
    }
    // Map 42 starts on (0, 0): columns and rows 8 to 13, across both edges,
    // half the map away included.
    for (unsigned seed = 0; seed < 100; ++seed) {
        std::srand(seed);
        spawn_map(42);
        const BonusStar* s = star();
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->column(), 8);
        EXPECT_LE(s->column(), 13);
        EXPECT_GE(s->row(), 8);
        EXPECT_LE(s->row(), 13);
    }
}

// The first rand values after seeding with seed.
std::vector<int> rand_values(unsigned seed, int count)
{
    std::srand(seed);
    std::vector<int> values(count);
    for (int& value : values)
        value = std::rand();
    std::srand(seed);
    return values;
}

TEST_F(Spawning, TheStarTakesTheFirstQualifyingPairOfRandomValuesColumnFirst)
{
    // Map 41: 16 x 16, the player on (8, 8), two GoldStars drawing one value
    // each; then pairs (column, row) until one lies in columns and rows 1 to 5
    // on an open cell.
    current_map = 41;
    build_level_grid();
    for (unsigned seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<int> r = rand_values(seed, 2 + 2 * 255 + 1);
        std::size_t next = 2;
        int column = -1;
        int row = -1;
        while (column == -1 && next + 1 < r.size()) {
            const int c = r[next] % 16;
            const int w = r[next + 1] % 16;
            next += 2;
            if (c >= 1 && c <= 5 && w >= 1 && w <= 5 && !grid_is_wall(c, w)) {
                column = c;
                row = w;
            }
        }
        ASSERT_NE(column, -1);
        spawn_level_objects();
        ASSERT_NE(star(), nullptr);
        EXPECT_EQ(star()->x, column * 48);
        EXPECT_EQ(star()->y, row * 48);
        EXPECT_EQ(std::rand(), r[next]);  // no more values were drawn
    }
}

TEST_F(Spawning, MonstersBeyondTheLastSlotDrawTheirBytesAndAreDeleted)
{
    // 35 BlueTriangles: 31 fit beside the player, in row-major order; the
    // star on the only qualifying cell (3, 3) finds no slot either.
    static const char full[] = "aaaaaa";
    static const char first[] = "@aaaaa";
    const LevelMap map = {first, full, full, full, full, full};
    build_grid(map);
    std::srand(8);
    demo_.record();
    spawn_level_objects(map);
    stop_demo_recording();
    for (int slot = 1; slot < object_slot_count; ++slot) {
        ASSERT_NE(dynamic_cast<const BlueTriangle*>(object_slots[slot]), nullptr) << slot;
        EXPECT_EQ(object_slots[slot]->x, slot % 6 * 48) << slot;
        EXPECT_EQ(object_slots[slot]->y, slot / 6 * 48) << slot;
    }
    EXPECT_EQ(star(), nullptr);
    const Bytes bytes = demo_.bytes();
    ASSERT_EQ(bytes.size(), 35u + 2);
    EXPECT_EQ(bytes[35], 3);
    EXPECT_EQ(bytes[36], 3);
}

TEST_F(Spawning, AfterALostLifeTheDotsStayEatenAndThePowerIsGone)
{
    std::srand(3);
    spawn_map(6);
    const int dots = count_dots();
    clear_grid_cell(1, 0);
    clear_grid_cell(2, 0);
    const int eaten = dots - count_dots();
    power_timer = 250;
    add_object(new Spark(5, 5));
    object_slots[1]->x += 10;

    std::srand(4);
    spawn_level_objects();
    EXPECT_EQ(count_dots(), dots - eaten);
    EXPECT_EQ(power_timer, 0);
    EXPECT_EQ(static_cast<Player*>(object_slots[0])->death_timer, -1);
    for (const Object* object : object_slots) {
        EXPECT_EQ(dynamic_cast<const Spark*>(object), nullptr);
        if (dynamic_cast<const Monster*>(object)) {
            EXPECT_EQ(object->x % 48, 0);
            EXPECT_NE(level_monster_code(6, object->column(), object->row()), 0);
        }
    }
    EXPECT_NE(star(), nullptr);
    EXPECT_TRUE(paused);
}

TEST_F(Spawning, PlaybackTakesTheMonstersAndTheStarFromTheDemo)
{
    // Map 17: D, E, D, E, ... (its monsters in row-major order) then the star.
    std::srand(9);
    demo_.record();
    spawn_map(17);
    stop_demo_recording();
    Bytes bytes = demo_.bytes();
    ASSERT_EQ(bytes.size(), 4u * 2 + 4 * 3 + 2);
    bytes[bytes.size() - 2] = 3;  // the star's cell need not qualify
    bytes[bytes.size() - 1] = 250;

    testing::reset_level_state();
    demo_.play(bytes);
    spawn_map(17);
    EXPECT_FALSE(paused);
    ASSERT_TRUE(demo_playing());
    EXPECT_EQ(demo_read_byte(), 0);  // everything read
    const BonusStar* s = star();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 3 * 48);
    EXPECT_EQ(s->y, 250 * 48);
}

TEST_F(Spawning, AShortDemoLeavesTheRestOfTheSpawnToRand)
{
    demo_.play({7});
    spawn_map(0);
    EXPECT_EQ(object_slots[1]->direction, 7);
    EXPECT_FALSE(demo_playing());
    for (int slot = 2; slot <= 4; ++slot)
        EXPECT_LE(object_slots[slot]->direction, 3);
    EXPECT_TRUE(paused);
}

// Map 0's player starts on (0, 8); a grid of the same size whose cells in
// columns 8 to 13 and rows 1 to 5 are walls leaves no cell for the star.
void build_starless_grid()
{
    std::vector<std::string> rows(16, std::string(16, '.'));
    for (int row = 1; row <= 5; ++row)
        rows[row].replace(8, 6, "######");
    testing::build_text_grid(rows);
}

TEST_F(Spawning, WithNoCellForTheStarTheRecordingStillHoldsTwoBytes)
{
    std::srand(5);
    demo_.record();
    current_map = 0;
    build_starless_grid();
    spawn_level_objects();
    stop_demo_recording();
    EXPECT_EQ(star(), nullptr);
    const Bytes bytes = demo_.bytes();
    ASSERT_EQ(bytes.size(), 4u + 2);
    EXPECT_EQ(bytes[4], no_power_star_cell);
    EXPECT_EQ(bytes[5], no_power_star_cell);
    // The four monsters and 255 tries of two values each.
    const int next = std::rand();
    EXPECT_EQ(next, rand_values(5, 4 + 510 + 1).back());
}

// Recording and playback of a starless spawn stay in step for a whole run.
TEST_F(Spawning, AStarlessRecordingReplaysStepForStep)
{
    std::srand(6);
    demo_.record();
    current_map = 0;
    build_starless_grid();
    spawn_level_objects();
    std::vector<testing::LevelState> recorded;
    for (int step = 0; step < 300 && level_running; ++step) {
        testing::take_step(step / 40 % 2 ? 8 : 1);
        recorded.push_back(testing::level_state());
    }
    stop_demo_recording();

    testing::reset_level_state();
    std::srand(7);
    demo_.play();
    current_map = 0;
    build_starless_grid();
    spawn_level_objects();
    EXPECT_EQ(star(), nullptr);
    testing::expect_replay(recorded);
}

}  // namespace
}  // namespace morvane::kelm
