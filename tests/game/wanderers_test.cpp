// The wandering monsters: their choosing tables on hand-made crossings, their
// recorded decisions, the sliders' runs and their pictures.
#include "game/wanderers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/timing.h"
#include "tests/game/level_fixtures.h"
#include "tests/game/sprite_probe.h"

namespace morvane::kelm {
namespace {

using testing::build_text_grid;
using testing::DemoFile;

// The ways open around cell (1, 1) of a 3 x 3 grid for a monster heading up.
struct Ways {
    bool ahead, right, left;
};

void build_crossing(const Ways& open)
{
    build_text_grid({
        std::string(".") + (open.ahead ? "." : "#") + ".",
        std::string(open.left ? "." : "#") + "." + (open.right ? "." : "#"),
        "...",
    });
}

// Every wandering kind and the sprites of its picture, eyes at their first
// frame. The monsters draw their start directions from the demo in play.
std::vector<testing::MonsterPicture> wanderer_pictures()
{
    std::vector<testing::MonsterPicture> pictures;
    pictures.push_back({std::make_unique<BlueTriangle>(0, 0), 10, 7, 9, 1});
    pictures.push_back({std::make_unique<PurpleTriangle>(0, 0), 13, 7, 9, 1});
    pictures.push_back({std::make_unique<NSSlider>(0, 0), 43, 53, 51, 1});
    pictures.push_back({std::make_unique<EWSlider>(0, 0), 42, 52, 50, 1});
    pictures.push_back({std::make_unique<GreenStar>(0, 0), 91, -1, 55, 2});
    return pictures;
}

// Heading up: straight 0, right 1, reverse 2, left 3.
struct Row {
    Ways open;
    int result[5];  // for v = 0, 1, 2, 3 and the raw demo byte 200
};

// Follows the bytes a test expects to be read, to show that no more were.
constexpr unsigned char sentinel = 99;

class Wanderers : public testing::LevelTest {
protected:
    // Creates the monster heading up on (1, 1) and lets it choose with v.
    template <class Kind>
    int choice(const Ways& open, int v)
    {
        build_crossing(open);
        demo_.play({0, static_cast<unsigned char>(v), sentinel});
        Kind monster(1, 1);
        EXPECT_EQ(monster.direction, 0);
        const int result = monster.choose_direction();
        EXPECT_EQ(result, monster.direction);
        EXPECT_EQ(demo_read_byte(), sentinel) << "exactly one decision drawn";
        return result;
    }

    // Expects Kind to choose each row's results for v = 0, 1, 2, 3 and 200.
    template <class Kind>
    void expect_choices(const std::vector<Row>& rows)
    {
        const int values[5] = {0, 1, 2, 3, 200};
        for (const Row& row : rows) {
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(choice<Kind>(row.open, values[i]), row.result[i])
                    << row.open.ahead << row.open.right << row.open.left << " v " << values[i];
            }
        }
    }

    DemoFile demo_;
};

TEST_F(Wanderers, BlueTriangleTable)
{
    const std::vector<Row> rows = {
        {{false, false, false}, {2, 2, 2, 2, 2}},
        {{false, false, true}, {3, 3, 3, 3, 3}},
        {{false, true, false}, {1, 1, 1, 1, 1}},
        {{false, true, true}, {3, 3, 1, 1, 1}},
        {{true, false, false}, {0, 0, 0, 0, 0}},
        {{true, false, true}, {3, 0, 0, 0, 0}},
        {{true, true, false}, {1, 0, 0, 0, 0}},
        {{true, true, true}, {1, 3, 0, 0, 0}},
    };
    expect_choices<BlueTriangle>(rows);
}

TEST_F(Wanderers, BlueTriangleAtAnOpenCrossingGoesStraightForEveryByteFromTwo)
{
    build_crossing({true, true, true});
    testing::Bytes bytes;
    for (int v = 2; v < 256; ++v) {
        bytes.push_back(0);  // the start direction: up
        bytes.push_back(static_cast<unsigned char>(v));
    }
    demo_.play(bytes);
    for (int v = 2; v < 256; ++v) {
        BlueTriangle monster(1, 1);
        ASSERT_EQ(monster.choose_direction(), 0) << v;
    }
}

TEST_F(Wanderers, GreenStarTable)
{
    const std::vector<Row> rows = {
        {{false, false, false}, {2, 2, 2, 2, 2}},
        {{false, false, true}, {3, 3, 3, 3, 3}},
        {{false, true, false}, {1, 1, 1, 1, 1}},
        {{false, true, true}, {3, 1, 3, 1, 3}},
        {{true, false, false}, {0, 0, 0, 0, 0}},
        {{true, true, true}, {0, 0, 0, 0, 0}},
    };
    expect_choices<GreenStar>(rows);
    EXPECT_EQ(choice<GreenStar>({false, true, true}, 5), 1);
    EXPECT_EQ(choice<GreenStar>({false, true, true}, 6), 3);
}

TEST_F(Wanderers, PurpleTriangleFollowsTheWallOnItsRight)
{
    struct Case {
        Ways open;
        int result;
    };
    const Case cases[] = {
        {{true, true, true}, 1},     {{false, true, false}, 1}, {{true, false, true}, 0},
        {{true, false, false}, 0},   {{false, false, true}, 3}, {{false, false, false}, 2},
    };
    for (const Case& c : cases) {
        build_crossing(c.open);
        demo_.play({0, sentinel});
        PurpleTriangle monster(1, 1);
        EXPECT_EQ(monster.choose_direction(), c.result)
            << c.open.ahead << c.open.right << c.open.left;
        EXPECT_EQ(demo_read_byte(), sentinel);
    }
}

TEST_F(Wanderers, RandomWanderersDrawOneDecisionPerCellEvenGoingStraight)
{
    // A straight corridor round the map: only ahead and behind are open.
    build_text_grid({"#####", ".....", "#####"});
    demo_.record();
    BlueTriangle blue(0, 1);
    GreenStar green(2, 1);
    blue.direction = 1;
    green.direction = 3;
    for (int step = 0; step < 48; ++step) {
        blue.update();
        green.update();
    }
    stop_demo_recording();
    // 2 at creation, then blue on 2 cells and green on 4.
    const testing::Bytes bytes = demo_.bytes();
    ASSERT_EQ(bytes.size(), 8u);
    for (std::size_t i = 2; i < bytes.size(); ++i)
        EXPECT_LE(bytes[i], 3);
    EXPECT_EQ(blue.direction, 1);
    EXPECT_EQ(green.direction, 3);
    EXPECT_EQ(blue.x, 2 * 48);
    EXPECT_EQ(green.x, 3 * 48);
}

TEST_F(Wanderers, SlidersDrawTheirStartDirectionsAndRunBetweenWalls)
{
    build_text_grid({"###", "#.#", "#.#", "#.#", "#.#", "###"});
    demo_.record();
    NSSlider ns(1, 2);
    EWSlider ew(1, 3);
    stop_demo_recording();
    const testing::Bytes bytes = demo_.bytes();
    ASSERT_EQ(bytes.size(), 5u);
    EXPECT_TRUE(bytes[1] == 0 || bytes[1] == 2);
    EXPECT_TRUE(bytes[3] == 0 || bytes[3] == 2);
    EXPECT_TRUE(bytes[4] == 1 || bytes[4] == 3);
    EXPECT_EQ(ns.direction, bytes[1]);
    EXPECT_EQ(ew.direction, bytes[4]);

    ns.direction = 0;
    int lowest = ns.y;
    int highest = ns.y;
    int reversals = 0;
    for (int step = 0; step < 1000; ++step) {
        const int before = ns.direction;
        ns.update();
        reversals += ns.direction != before;
        lowest = std::min(lowest, ns.y);
        highest = std::max(highest, ns.y);
        ASSERT_EQ(ns.x, 48);
    }
    EXPECT_EQ(lowest, 48);
    EXPECT_EQ(highest, 4 * 48);
    EXPECT_GT(reversals, 10);
}

TEST_F(Wanderers, AnEWSliderStartsFromItsThirdByte)
{
    build_text_grid({"...", "...", "..."});
    demo_.play({2, 0, 3, sentinel});
    EWSlider ew(1, 1);
    EXPECT_EQ(ew.direction, 3);
    EXPECT_EQ(demo_read_byte(), sentinel);
}

TEST_F(Wanderers, Pictures)
{
    build_text_grid({"..."});
    testing::SpriteProbe probe;
    demo_.play(testing::Bytes(20, 2));
    const std::vector<testing::MonsterPicture> pictures = wanderer_pictures();
    tick_count = 6;  // the second eye frame
    for (const testing::MonsterPicture& p : pictures) {
        p.monster->direction = 2;
        Canvas canvas = probe.canvas();
        p.monster->draw(canvas, 100, 100);
        // The pupil lies offset pixels lower, over the eyes (or the body).
        EXPECT_EQ(probe.sprite_at(100, 100), p.eyes >= 0 ? p.eyes + 1 : p.body) << p.body;
        EXPECT_EQ(probe.sprite_at(100, 100 + p.offset), p.pupil) << p.body;
        EXPECT_EQ(probe.sprite_at(147, 147 + p.offset), p.pupil) << p.body;
        EXPECT_EQ(probe.sprite_at(100, 148 + p.offset), -1) << p.body;
    }
    tick_count = 12;
    Canvas canvas = probe.canvas();
    pictures[0].monster->draw(canvas, 0, 0);
    EXPECT_EQ(probe.sprite_at(0, 0), 7);
}

// Every layer on a row of its own: body, eyes of the step's frame, and the
// pupil moved towards the heading.
TEST_F(Wanderers, PictureLayers)
{
    build_text_grid({"..."});
    testing::SpriteProbe probe(testing::row_sprite_file());
    demo_.play(testing::Bytes(20, 2));
    for (const testing::MonsterPicture& p : wanderer_pictures())
        testing::expect_picture_layers(probe, p, 1);
}

}  // namespace
}  // namespace morvane::kelm
