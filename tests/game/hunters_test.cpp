// The hunting monsters and the power star: preference orders, the dropping
// rule, line-ups and charges, the ambush walk, path-finding and fleeing.
#include "game/hunters.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <utility>

#include "game/play_state.h"
#include "game/timing.h"
#include "game/wanderers.h"
#include "tests/game/level_fixtures.h"
#include "tests/game/sprite_probe.h"

namespace morvane::kelm {
namespace {

using testing::build_text_grid;
using testing::place_player;

using Hunters = testing::LevelTest;

const std::vector<std::string> open_field(int width, int height)
{
    return std::vector<std::string>(height, std::string(width, '.'));
}

// Every hunting kind and the sprites of its picture, eyes at their first frame.
std::vector<testing::MonsterPicture> hunter_pictures()
{
    std::vector<testing::MonsterPicture> pictures;
    pictures.push_back({std::make_unique<RedTriangle>(0, 0), 11, 7, 9, 1});
    pictures.push_back({std::make_unique<CyanTriangle>(0, 0, false), 48, 7, 9, 1});
    pictures.push_back({std::make_unique<CyanTriangle>(0, 0, true), 49, 7, 9, 1});
    pictures.push_back({std::make_unique<RedSlider>(0, 0, true), 45, 53, 51, 1});
    pictures.push_back({std::make_unique<RedSlider>(0, 0, false), 44, 52, 50, 1});
    pictures.push_back({std::make_unique<RedStar>(0, 0), 97, -1, 55, 2});
    pictures.push_back({std::make_unique<GoldStar>(0, 0), 98, -1, 55, 2});
    return pictures;
}

TEST_F(Hunters, PreferenceOrders)
{
    struct Case {
        int dx, dy;
        Preferences chase, flee;
    };
    const Case cases[] = {
        {0, 0, {3, 0, 2, 1}, {1, 2, 0, 3}},        // no distance: left, then up
        {5, -5, {1, 0, 2, 3}, {3, 2, 0, 1}},       // a tie makes x the major axis
        {2, -9, {0, 1, 3, 2}, {2, 3, 1, 0}},       // y major
        {-48, 47, {3, 2, 0, 1}, {1, 0, 2, 3}},     // x major
        {-1, 200, {2, 3, 1, 0}, {0, 1, 3, 2}},     // y major, player below and left
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chase_preferences(c.dx, c.dy), c.chase) << c.dx << "," << c.dy;
        EXPECT_EQ(flee_preferences(c.dx, c.dy), c.flee) << c.dx << "," << c.dy;
    }
}

TEST_F(Hunters, DroppingKeepsOutOfWallsAndReversesOnlyWhenBoxedIn)
{
    // Heading up on (1, 1) of a 3 x 3 grid.
    struct Case {
        std::vector<std::string> rows;
        Direction heading;
        Preferences preferences;
        Direction expected;
    };
    const Case cases[] = {
        {{".#.", "#.#", "..."}, 0, {0, 1, 3, 2}, 2},  // walls ahead, right, left: reverse
        {{".#.", "#..", "..."}, 0, {2, 0, 3, 1}, 1},  // reverse and right open: the side
        {{"...", "...", "..."}, 0, {2, 3, 0, 1}, 3},  // the reverse is dropped
        {{"...", "...", "..."}, -1, {1, 0, 3, 2}, 0}, // -1 heads left: right is the reverse
        {{"...", "#..", "..."}, 1, {3, 2, 0, 1}, 2},  // heading right: left is the reverse
    };
    for (const Case& c : cases) {
        build_text_grid(c.rows);
        BonusStar star(1, 1);
        star.direction = c.heading;
        EXPECT_EQ(choose_preferred(star, c.preferences), c.expected) << c.rows[1];
        EXPECT_EQ(star.direction, c.expected);
    }
}

TEST_F(Hunters, RedTriangleChasesAlongTheLongerAxisAndFleesWithPower)
{
    build_text_grid(open_field(9, 9));
    place_player(2, 2);
    RedTriangle red(2, 2);
    red.direction = 2;  // no distance: left, up (the reverse, dropped), down, right
    EXPECT_EQ(red.choose_direction(), 3);

    place_player(5, 3);  // 3 right, 1 down
    red.direction = 0;
    EXPECT_EQ(red.choose_direction(), 1);
    red.direction = 3;  // right would reverse: down, the minor toward
    EXPECT_EQ(red.choose_direction(), 2);
    place_player(7, 3);  // 5 right is 4 left across the edge
    red.direction = 0;
    EXPECT_EQ(red.choose_direction(), 3);

    power_timer = 5;
    red.direction = 0;
    EXPECT_EQ(red.choose_direction(), 1);  // away on x, from a player to the left
}

TEST_F(Hunters, RedStarChargesTheShorterWayWhenLinedUp)
{
    build_text_grid(open_field(8, 8));  // half the map: 192 pixels
    struct Case {
        int player_column, player_row, star_column, star_row;
        Direction expected;
    };
    const Case cases[] = {
        {3, 1, 3, 5, 2},  // half the map above: down, across the edge
        {3, 2, 3, 5, 0},  // less than half above: up
        {3, 5, 3, 5, 2},  // same position: down
        {3, 6, 3, 5, 2},  // just below: down
        {3, 1, 3, 5 - 8, 2},
        {3, 5, 3, 1, 0},  // half the map below: up, across the edge
        {1, 4, 5, 4, 1},  // half the map to the left: right, across the edge
        {7, 4, 5, 4, 1},  // right
        {2, 4, 5, 4, 3},  // left
        {5, 4, 1, 4, 3},  // half the map to the right: left
    };
    for (const Case& c : cases) {
        place_player(c.player_column, c.player_row);
        RedStar star(0, 0);
        star.x = c.star_column * 48;
        star.y = c.star_row * 48;
        wrap_pixel_position(star.x, star.y);
        EXPECT_EQ(star.choose_direction(), c.expected) << c.star_column << "," << c.star_row;
        EXPECT_TRUE(star.charging);
        EXPECT_EQ(star.speed(), 4);
    }
}

TEST_F(Hunters, ALinedUpRedStarFacingAWallHuntsInstead)
{
    build_text_grid({"....", "....", "####", "....", "...."});
    place_player(1, 0);
    RedStar star(1, 3);
    // Lined up 3 cells below the player (more than half of 5 rows): down,
    // across the edge; the wall row between does not matter.
    EXPECT_EQ(star.choose_direction(), 2);
    EXPECT_TRUE(star.charging);

    RedStar blocked(1, 1);
    place_player(1, 3);
    // The player lies 2 cells below, behind the wall row: the charge ends at
    // once and the path leads up, round through the edge.
    EXPECT_EQ(blocked.choose_direction(), 0);
    EXPECT_FALSE(blocked.charging);
    EXPECT_EQ(blocked.speed(), 2);
}

TEST_F(Hunters, AChargingRedStarIgnoresPowerUntilItHitsAWall)
{
    build_text_grid({"#####", "#...#", "#####"});
    place_player(3, 1);
    RedStar star(1, 1);
    EXPECT_EQ(star.choose_direction(), 1);
    ASSERT_TRUE(star.charging);
    power_timer = 600;
    for (int step = 0; step < 12; ++step)
        star.update();
    EXPECT_EQ(star.x, 2 * 48);
    EXPECT_EQ(star.direction, 1);
    EXPECT_TRUE(star.charging);
    for (int step = 0; step < 13; ++step)
        star.update();
    // At the wall the charge ends, and the star flees from the player on its
    // cell: boxed in, it reverses, now at 2 pixels per step.
    EXPECT_FALSE(star.charging);
    EXPECT_EQ(star.direction, 3);
    EXPECT_EQ(star.speed(), 2);
    EXPECT_EQ(star.x, 3 * 48 - 2);
}

TEST_F(Hunters, GoldStarRunsStraightPastJunctionsThenHunts)
{
    build_text_grid({
        "#########",
        "#.......#",
        "#.#.#.#.#",
        "#.......#",
        "#########",
    });
    place_player(1, 3);
    GoldStar gold(1, 1);
    gold.direction = 1;
    for (int step = 0; step < 12 * 6; ++step) {
        gold.update();
        ASSERT_EQ(gold.y, 48);
        ASSERT_EQ(gold.direction, 1);
    }
    EXPECT_EQ(gold.x, 7 * 48);
    // At the wall: the shortest way to the player starts down.
    EXPECT_EQ(gold.choose_direction(), 2);
}

TEST_F(Hunters, GoldStarWithAWallAheadFleesWhileThePlayerHasPower)
{
    build_text_grid({".....", ".....", "...#.", ".....", "....."});
    place_player(2, 3);
    GoldStar gold(2, 2);
    gold.direction = 1;
    EXPECT_EQ(gold.choose_direction(), 2);
    power_timer = 1;
    gold.direction = 1;
    EXPECT_EQ(gold.choose_direction(), 0);
    gold.direction = 2;  // ahead open: straight on, power or not
    EXPECT_EQ(gold.choose_direction(), 2);
}

TEST_F(Hunters, PathFindersTakeTheShortestWayToThePlayersCentre)
{
    build_text_grid({
        "#######",
        "#.....#",
        "#.###.#",
        "#.....#",
        "#######",
    });
    Player& player = place_player(5, 3);
    player.x -= 23;  // the centre still lies in column 5
    RedSlider slider(1, 1, true);
    EXPECT_EQ(slider.choose_direction(), 1);  // right wins the tie with down
    player.x -= 1;  // the centre lies in column 4
    slider.x = 5 * 48;
    EXPECT_EQ(slider.choose_direction(), 2);
}

TEST_F(Hunters, APathFinderOnThePlayersCellFleesAsIfHeadingLeft)
{
    build_text_grid(open_field(7, 7));
    place_player(3, 3);
    RedSlider slider(3, 3, false);
    slider.direction = 1;
    // Fleeing with no distance: right (the reverse of left, dropped), down.
    EXPECT_EQ(slider.choose_direction(), 2);
    CyanTriangle cyan(3, 3, false);
    cyan.direction = 1;
    EXPECT_EQ(cyan.choose_direction(), 2);
}

TEST_F(Hunters, CyanTriangleAimsAtTheJunctionAheadOrBehindThePlayer)
{
    const std::vector<std::string> rows = {
        "#########",
        "#.......#",
        "#.#####.#",
        "#.......#",
        "#########",
    };
    build_text_grid(rows);
    // A ring without junctions. Ahead: the walk from the player's (2, 1)
    // heading right goes round by (7, 1) and (7, 3) to the monster's own cell
    // (4, 3), so the aim is the cell before it, (5, 3).
    place_player(2, 1, 1);
    CyanTriangle ahead(4, 3, false);
    ahead.direction = 0;
    EXPECT_EQ(ahead.choose_direction(), 1);

    // Behind: the walk heads left, round by (1, 1) and (1, 3), and meets the
    // monster at (7, 3) coming from (6, 3).
    CyanTriangle behind(7, 3, true);
    behind.direction = 0;
    EXPECT_EQ(behind.choose_direction(), 3);

    // From (5, 3) heading left the walk turns twice and meets the monster at
    // (4, 1) coming from (3, 1), the aim.
    CyanTriangle far(4, 1, false);
    place_player(5, 3, 3);
    far.direction = 1;
    EXPECT_EQ(far.choose_direction(), 3);
}

TEST_F(Hunters, CyanTriangleStopsItsWalkAtAJunctionOrADeadEnd)
{
    build_text_grid({
        "#######",
        "#.....#",
        "###.###",
        "###.###",
        "#######",
    });
    place_player(1, 1, 1);
    CyanTriangle cyan(3, 3, false);
    cyan.direction = 2;
    // The junction (3, 1) is the aim: straight up.
    EXPECT_EQ(cyan.choose_direction(), 0);

    place_player(4, 1, 1);
    CyanTriangle dead_end(1, 1, false);
    dead_end.direction = 3;
    // The walk ends in the dead end (5, 1): right.
    EXPECT_EQ(dead_end.choose_direction(), 1);
}

TEST_F(Hunters, CyanTriangleAimsAtTheCellBeforeItsOwn)
{
    build_text_grid({"#######", "#.....#", "#######"});
    place_player(1, 1, 1);
    CyanTriangle cyan(4, 1, false);
    cyan.direction = 1;
    // Without the rule the walk would end in the dead end (5, 1), to the right.
    EXPECT_EQ(cyan.choose_direction(), 3);
}

TEST_F(Hunters, CyanTriangleWalksSixteenCellsAtMost)
{
    // A ring corridor along one row, round the wrapping edge, without
    // junctions; the player on column 0 heading right, the monster two cells
    // behind it. The walk ends on column 16, which the monster reaches the
    // shorter way round: right on a 37-column ring (18 against 19 steps), left
    // on a 35-column one (18 against 17). Column 15 or 17 would swap one answer.
    for (const auto& [width, expected] : {std::pair{37, 1}, std::pair{35, 3}}) {
        const std::string wall(width, '#');
        build_text_grid({wall, std::string(width, '.'), wall});
        place_player(0, 1, 1);
        CyanTriangle cyan(width - 2, 1, false);
        cyan.direction = 1;
        EXPECT_EQ(cyan.choose_direction(), expected) << width;
    }
}

TEST_F(Hunters, EveryHunterFleesWhileThePlayerHasPower)
{
    // The player 2 cells right of and 1 below the monster, which heads up: the
    // shortest path and the chase start right; fleeing goes left (away on the
    // major axis x).
    build_text_grid(open_field(9, 9));
    place_player(4, 4);
    std::unique_ptr<Monster> hunters[] = {
        std::make_unique<RedTriangle>(2, 3), std::make_unique<CyanTriangle>(2, 3, false),
        std::make_unique<CyanTriangle>(2, 3, true), std::make_unique<RedSlider>(2, 3, false),
        std::make_unique<RedStar>(2, 3),
    };
    for (const int power : {0, 1}) {
        power_timer = power;
        for (const auto& hunter : hunters) {
            Monster& monster = *hunter;
            monster.direction = 0;
            EXPECT_EQ(monster.choose_direction(), power ? 3 : 1)
                << typeid(monster).name() << " power " << power;
        }
    }
}

TEST_F(Hunters, ALinedUpRedStarDoesNotChargeWhileThePlayerHasPower)
{
    build_text_grid(open_field(9, 9));
    place_player(4, 4);
    RedStar star(2, 4);
    star.direction = 0;
    power_timer = 10;
    EXPECT_EQ(star.choose_direction(), 3);  // flees from the player on its right
    EXPECT_FALSE(star.charging);
    EXPECT_EQ(star.speed(), 2);
    power_timer = 0;
    EXPECT_EQ(star.choose_direction(), 1);
    EXPECT_TRUE(star.charging);
}

TEST_F(Hunters, SpeedOfEveryKind)
{
    build_text_grid(open_field(5, 5));
    place_player(0, 0);
    std::pair<std::unique_ptr<Monster>, int> kinds[] = {
        {std::make_unique<BlueTriangle>(1, 1), 2},   {std::make_unique<PurpleTriangle>(1, 1), 2},
        {std::make_unique<GreenStar>(1, 1), 4},      {std::make_unique<NSSlider>(1, 1), 2},
        {std::make_unique<EWSlider>(1, 1), 2},       {std::make_unique<RedTriangle>(1, 1), 2},
        {std::make_unique<CyanTriangle>(1, 1, true), 2}, {std::make_unique<RedStar>(1, 1), 2},
        {std::make_unique<GoldStar>(1, 1), 4},
    };
    for (const auto& [kind, speed] : kinds) {
        Monster& monster = *kind;
        for (Direction d = 0; d < 4; ++d) {
            monster.direction = d;
            EXPECT_EQ(monster.speed(), speed) << typeid(monster).name() << " heading " << d;
        }
    }
}

TEST_F(Hunters, TheSpeedOfTheNewDirectionMovesTheMonster)
{
    // Heading right (slow for a vertically fast slider) onto its cell, it
    // chooses down towards the player and moves 4 pixels at once.
    build_text_grid(open_field(5, 5));
    place_player(1, 3);
    RedSlider slider(1, 1, true);
    slider.direction = 1;
    slider.update();
    EXPECT_EQ(slider.direction, 2);
    EXPECT_EQ(slider.x, 48);
    EXPECT_EQ(slider.y, 48 + 4);

    // A RedStar that lines up starts its charge at 4 pixels per step.
    place_player(3, 1);
    RedStar star(1, 1);
    star.direction = 0;
    star.update();
    EXPECT_EQ(star.direction, 1);
    EXPECT_EQ(star.x, 48 + 4);
}

TEST_F(Hunters, RedSliderIsFastOnlyAlongItsAxis)
{
    RedSlider vertical(0, 0, true);
    RedSlider horizontal(0, 0, false);
    const int fast_vertical[] = {4, 1, 4, 1};
    for (int d = 0; d < 4; ++d) {
        vertical.direction = d;
        horizontal.direction = d;
        EXPECT_EQ(vertical.speed(), fast_vertical[d]);
        EXPECT_EQ(horizontal.speed(), 5 - fast_vertical[d]);
    }
}

TEST_F(Hunters, ThePowerStarFleesWhateverThePlayersPower)
{
    build_text_grid(open_field(9, 9));
    place_player(4, 4);
    for (const int power : {0, 600}) {
        power_timer = power;
        BonusStar star(2, 4);
        star.direction = 2;
        star.update();
        EXPECT_EQ(star.direction, 3);
        EXPECT_EQ(star.x, 2 * 48 - 2);
        for (int step = 1; step < 24; ++step)
            star.update();
        EXPECT_EQ(star.x, 48);
        EXPECT_FALSE(star.dead);
    }
}

TEST_F(Hunters, Pictures)
{
    build_text_grid({"..."});
    place_player(0, 0);
    testing::SpriteProbe probe;
    tick_count = 6;  // the second eye frame
    for (const testing::MonsterPicture& p : hunter_pictures()) {
        p.monster->direction = 3;
        Canvas canvas = probe.canvas();
        p.monster->draw(canvas, 100, 100);
        // The pupil lies offset pixels to the left.
        EXPECT_EQ(probe.sprite_at(147, 100), p.eyes >= 0 ? p.eyes + 1 : p.body) << p.body;
        EXPECT_EQ(probe.sprite_at(147 - p.offset, 100), p.pupil) << p.body;
        EXPECT_EQ(probe.sprite_at(100 - p.offset, 147), p.pupil) << p.body;
        if (p.eyes >= 0) {
            // The body lies under the eyes.
            EXPECT_EQ(probe.sprite_at(99 - p.offset, 100), -1);
        }
    }
    const BonusStar star(0, 0);
    for (const int tick : {0, 1, 2, 3, 4, 5}) {
        tick_count = tick;
        Canvas canvas = probe.canvas();
        star.draw(canvas, 0, 0);
        EXPECT_EQ(probe.sprite_at(0, 0), 46 + (tick / 2) % 2) << tick;
    }
}

// Every layer on a row of its own: body, eyes of the step's frame, and the
// pupil moved towards the heading.
TEST_F(Hunters, PictureLayers)
{
    build_text_grid({"..."});
    place_player(0, 0);
    testing::SpriteProbe probe(testing::row_sprite_file());
    for (const testing::MonsterPicture& p : hunter_pictures())
        testing::expect_picture_layers(probe, p, 3);
}

}  // namespace
}  // namespace morvane::kelm
