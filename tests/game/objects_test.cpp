// Game objects: direction arithmetic, wrapped distances, the slot table,
// cell-by-cell monster movement and the two effects.
#include "game/objects.h"

#include <gtest/gtest.h>

#include "game/play_state.h"
#include "tests/game/level_fixtures.h"
#include "tests/game/sprite_probe.h"

namespace morvane::kelm {
namespace {

using testing::build_text_grid;

// Resets level state before and after each test, so that slots or grid one test leaves can't reach
// the next; every test starts on a 16 x 16 open grid.
class Objects : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::reset_level_state();
        build_text_grid(std::vector<std::string>(16, std::string(16, '.')));
    }
    void TearDown() override { testing::reset_level_state(); }
};

TEST_F(Objects, DirectionArithmetic)
{
    // Turning wraps modulo 4: 3 + 1 gives 0, 0 - 1 gives 3, 1 + 2 gives 3.
    EXPECT_EQ(turn_direction(3, 1), 0);
    EXPECT_EQ(turn_direction(0, -1), 3);
    EXPECT_EQ(turn_direction(1, 2), 3);
    const int dx[] = {0, 1, 0, -1};
    const int dy[] = {-1, 0, 1, 0};
    // d runs below 0 and above 3, so the steps must depend only on the low two bits; d & 3 maps -1
    // to 3 and 5 to 1.
    for (int d = -4; d < 8; ++d) {
        EXPECT_EQ(direction_dx(d), dx[d & 3]) << d;
        EXPECT_EQ(direction_dy(d), dy[d & 3]) << d;
    }
}

struct Delta {
    int a, b, expected;
};

TEST_F(Objects, WrappedDistancesTakeTheShorterWayWithTheHalfMapRule)
{
    build_text_grid(std::vector<std::string>(12, std::string(16, '.')));  // 768 x 576 pixels
    // At exactly half the width (384) the sign depends on order: 0 to 384 gives -384, 384 to 0
    // gives +384; 700 to 10 is -690 raw, plus 768 gives 78.
    const Delta horizontal[] = {
        {0, 16 * 48 - 48, -48}, {0, 8 * 48, -384}, {8 * 48, 0, 384},
        {100, 400, 300},       {400, 100, -300}, {0, 383, 383},
        {383, 0, -383},        {700, 10, 78},
    };
    for (const Delta& d : horizontal)
        EXPECT_EQ(wrapped_delta_x(d.a, d.b), d.expected) << d.a << " to " << d.b;
    // Half the height is 288; 0 to 528 crosses the top edge for -48.
    const Delta vertical[] = {
        {0, 6 * 48, -288}, {6 * 48, 0, 288}, {0, 287, 287}, {0, 11 * 48, -48},
    };
    for (const Delta& d : vertical)
        EXPECT_EQ(wrapped_delta_y(d.a, d.b), d.expected) << d.a << " to " << d.b;

    // Sparks take pixel positions, so q sits at 384, 528, and the object deltas follow the same
    // half-map rule.
    Spark p(0, 0);
    Spark q(8 * 48, 11 * 48);
    EXPECT_EQ(object_delta_x(p, q), -384);
    EXPECT_EQ(object_delta_y(p, q), -48);
}

TEST_F(Objects, AddObjectTakesTheFirstFreeSlotAndDeletesWhatDoesNotFit)
{
    // Fills every slot, then frees slot 5 by hand so the next add must land there.
    for (int i = 0; i < object_slot_count; ++i)
        add_object(new DotExplode(i, 0));
    object_slots[5]->dead = true;
    delete object_slots[5];
    object_slots[5] = nullptr;
    auto* spark = new Spark(1, 2);
    add_object(spark);
    EXPECT_EQ(object_slots[5], spark);

    // A snapshot of the full table: an add with no free slot, and an add of nullptr, must leave
    // every slot unchanged.
    Object* before[object_slot_count];
    std::copy(std::begin(object_slots), std::end(object_slots), before);
    add_object(new Spark(3, 4));  // no slot: deleted at once (the sanitizer checks)
    add_object(nullptr);
    EXPECT_TRUE(std::equal(std::begin(object_slots), std::end(object_slots), before));

    clear_objects();
    for (const Object* slot : object_slots)
        EXPECT_EQ(slot, nullptr);
}

TEST_F(Objects, ConstructionPlacesOnTheCellHeadingDown)
{
    // Cell coordinates are multiplied by 48, negative ones too: -1 gives -48, 3 gives 144;
    // direction 2 is down by the dy table above.
    const DotExplode burst(-1, 3);
    EXPECT_EQ(burst.x, -48);
    EXPECT_EQ(burst.y, 144);
    EXPECT_EQ(burst.direction, 2);
    EXPECT_FALSE(burst.dead);
    const Spark spark(50, 61);
    EXPECT_EQ(spark.x, 50);
    EXPECT_EQ(spark.y, 61);
    EXPECT_FALSE(spark.on_cell());
}

TEST_F(Objects, EffectsDieWhenTheirTimerRunsOut)
{
    Spark spark(0, 0);
    DotExplode burst(0, 0);
    // The spark lives 30 updates, the burst 25; each turns dead on its last update and stays dead.
    for (int step = 1; step <= 30; ++step) {
        spark.update();
        burst.update();
        EXPECT_EQ(spark.dead, step >= 30) << step;
        EXPECT_EQ(burst.dead, step >= 25) << step;
    }
}

TEST_F(Objects, EffectsDrawTheirTimersFrames)
{
    testing::SpriteProbe probe;
    struct Frame {
        int timer, spark, burst;
    };
    // Each row holds a timer, then the spark's sprite and the burst's sprite for it; the spark
    // shows 7 only at 30, then 6, 5 and 4 as the timer falls.
    const Frame frames[] = {{30, 7, 119}, {29, 6, 120}, {25, 6, 120}, {24, 6, 121},
                            {20, 6, 121}, {19, 5, 122}, {10, 5, 123}, {9, 4, 124},
                            {5, 4, 124},  {4, 4, 125},  {1, 4, 125}};
    for (const Frame& f : frames) {
        Spark spark(0, 0);
        spark.timer = f.timer;
        Canvas canvas = probe.canvas();
        spark.draw(canvas, 10, 20);
        EXPECT_EQ(probe.sprite_at(10, 20), f.spark) << f.timer;
        // The burst dies after 25 updates, so timers above 25 are skipped for it.
        if (f.timer > 25)
            continue;
        DotExplode burst(0, 0);
        burst.timer = f.timer;
        canvas = probe.canvas();
        burst.draw(canvas, 100, 20);
        // Probed at the last pixel of a 48 x 48 square drawn from 100, 20.
        EXPECT_EQ(probe.sprite_at(147, 67), f.burst) << f.timer;
    }
}

// A monster that counts its choices and keeps its heading.
class Counting : public Monster {
public:
    Counting(int column, int row, int speed) : Monster(column, row), speed_(speed) {}
    // Keeps its current heading, so only the calls to this are counted.
    Direction choose_direction() override
    {
        ++choices;
        return direction;
    }
    int speed() const override { return speed_; }
    void draw(Canvas&, int, int) const override {}

    int choices = 0;

private:
    int speed_;
};

TEST_F(Objects, MonstersChooseOnEveryCellTheyReach)
{
    testing::DemoFile demo;
    // The demo's directions go to the monsters in the order they are made: fast gets 1, right, and
    // slow gets 2, down.
    demo.play({1, 2});
    Counting fast(15, 0, 4);
    Counting slow(0, 15, 2);
    EXPECT_EQ(fast.direction, 1);
    EXPECT_EQ(slow.direction, 2);
    // At 4 pixels per update fast reaches a cell every 12 updates, slow at 2 every 24; fast goes
    // from 720 to 912, less 768 gives 144; slow goes from 720 to 816, less 768 gives 48.
    for (int step = 0; step < 48; ++step) {
        fast.update();
        slow.update();
    }
    EXPECT_EQ(fast.choices, 4);  // steps 0, 12, 24, 36
    EXPECT_EQ(slow.choices, 2);  // steps 0, 24
    // Both crossed the map's edge.
    EXPECT_EQ(fast.x, 3 * 48);
    EXPECT_EQ(slow.y, 1 * 48);
}

TEST_F(Objects, ARawDemoDirectionMovesByItsLowBits)
{
    testing::DemoFile demo;
    // The raw value 203 stays as the direction, yet the monster steps 2 pixels left.
    demo.play({203});  // 203 & 3 = 3, left
    Counting monster(5, 5, 2);
    EXPECT_EQ(monster.direction, 203);
    monster.update();
    EXPECT_EQ(monster.x, 5 * 48 - 2);
    EXPECT_EQ(monster.y, 5 * 48);
}

}  // namespace
}  // namespace morvane::kelm
