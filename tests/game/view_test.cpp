// The game view read back from the frame: the box pieces, the wrapping maze
// around the player, objects across the edge, the status box, the monster
// icons, the pause box and the frame count.
#include "game/view.h"

#include <gtest/gtest.h>

#include <string>

#include <boost/lexical_cast.hpp>

#include "game/hunters.h"
#include "game/play_state.h"
#include "game/wanderers.h"
#include "tests/game/game_fixtures.h"
#include "util/profiler.h"

namespace morvane::kelm {
namespace {

using testing::spawn_map;
using testing::sprite_at;
using testing::text_at;

class GameView : public testing::GameTest {
protected:
    void clear_frame() const
    {
        const Canvas canvas(get_frame_surface());
        canvas.fill_rect(0, 0, 640, 480, canvas.map_rgb(0, 0, 0));
    }

    void draw_view() const
    {
        Canvas canvas(get_frame_surface());
        draw_game_view(canvas);
    }

    // Only the player is left, moved to pixel (x, y).
    void player_alone_at(int x, int y) const
    {
        for (int i = 1; i < object_slot_count; ++i) {
            delete object_slots[i];
            object_slots[i] = nullptr;
        }
        object_slots[0]->x = x;
        object_slots[0]->y = y;
    }
};

TEST_F(GameView, BoxHasItsFillEdgesAndCornersAroundTheCells)
{
    clear_frame();
    draw_box(Canvas(get_frame_surface()), 100, 100, 3, 2);
    EXPECT_EQ(sprite_at(100, 100), 38);
    EXPECT_EQ(sprite_at(147, 131), 38);
    EXPECT_EQ(sprite_at(96, 100), 40);
    EXPECT_EQ(sprite_at(99, 131), 40);
    EXPECT_EQ(sprite_at(148, 100), 40);
    EXPECT_EQ(sprite_at(151, 131), 40);
    EXPECT_EQ(sprite_at(100, 96), 39);
    EXPECT_EQ(sprite_at(147, 99), 39);
    EXPECT_EQ(sprite_at(100, 132), 39);
    EXPECT_EQ(sprite_at(147, 135), 39);
    for (const auto& [x, y] : {std::pair{96, 96}, {148, 96}, {96, 132}, {148, 132}})
        EXPECT_EQ(sprite_at(x + 1, y + 1), 41) << x << "," << y;
    EXPECT_EQ(sprite_at(95, 100), -1);
    EXPECT_EQ(sprite_at(152, 100), -1);
    EXPECT_EQ(sprite_at(100, 136), -1);
    EXPECT_EQ(sprite_at(100, 95), -1);
}

TEST_F(GameView, MazeRepeatsAcrossTheEdgesAroundThePlayer)
{
    spawn_map(0);
    player_alone_at(0, 0);
    draw_view();
    // Columns -7 to 7 and rows -5 to 5; cell (c, r) lies at (48c + 296, 48r + 216).
    const auto expected = [](int column, int row) {
        const unsigned char cell = grid_cell(column, row);
        return cell == grid_dot ? 1 : cell == grid_wall ? wall_sprites[0] : -1;
    };
    for (int column = -7; column <= 7; ++column) {
        const int x = std::max(48 * column + 296, 0) + 2;
        EXPECT_EQ(sprite_at(x, 48 * 5 + 216 + 2), expected(column, 5)) << column;
        EXPECT_EQ(sprite_at(x, 478), expected(column, 5)) << column;
    }
    for (int row = -4; row <= 5; ++row) {
        EXPECT_EQ(sprite_at(639, std::max(48 * row + 216, 0) + 2), expected(7, row)) << row;
        EXPECT_EQ(sprite_at(2, 48 * row + 216 + 2), expected(-7, row)) << row;
    }
    // Cell (-7, -4) is the map's column 9, row 12.
    EXPECT_EQ(grid_cell(-7, -4), grid_cell(9, 12));
}

TEST_F(GameView, ObjectsAreDrawnAcrossTheWrappingEdge)
{
    spawn_map(0);
    player_alone_at(15 * 48, 3 * 48);
    paused = false;
    Spark* beyond = new Spark(0, 3 * 48);  // sprite 7 at timer 30
    add_object(beyond);
    Spark* above = new Spark(15 * 48, 15 * 48);
    above->timer = 10;  // sprite 5
    add_object(above);
    draw_view();
    EXPECT_EQ(sprite_at(296 + 24, 216 + 24), 71);  // the player, facing down
    EXPECT_EQ(sprite_at(344 + 2, 216 + 2), 7);  // one cell right of the player
    EXPECT_EQ(sprite_at(296 + 2, 216 - 4 * 48 + 2), 5);  // four rows above it
}

TEST_F(GameView, StatusBoxShowsScoreLivesLevelAndDots)
{
    spawn_map(1);
    score = 1234;
    lives = 3;
    draw_view();
    EXPECT_EQ(text_at(16, 16, 17), "Score:       1234");
    EXPECT_EQ(text_at(16, 32, 17), "Lives:          3");
    EXPECT_EQ(text_at(16, 48, 17), "Level:          1");
    EXPECT_EQ(text_at(16, 64, 17), "Dots:         127");
    EXPECT_EQ(sprite_at(13, 20), 40);
    EXPECT_EQ(sprite_at(16 + 16 * 17, 16 + 16 * 4), 41);  // the frame count covers the top left

    spawn_map(0);
    draw_view();
    EXPECT_EQ(text_at(16, 48, 17), "Level:          2");
    spawn_map(37);
    draw_view();
    EXPECT_EQ(text_at(16, 48, 17), "Level:         38");
}

TEST_F(GameView, MonsterIconsRunLeftwardsInSlotOrder)
{
    spawn_map(0);
    player_alone_at(0, 0);
    // Far from the screen's top right, so the icons are seen over the maze.
    for (Monster* monster : std::initializer_list<Monster*>{
             new BlueTriangle(8, 8), new EWSlider(8, 8), new NSSlider(8, 8), new RedStar(8, 8),
             new RedTriangle(8, 8), new PurpleTriangle(8, 8), new CyanTriangle(8, 8, false),
             new CyanTriangle(8, 8, true), new RedSlider(8, 8, false), new RedSlider(8, 8, true),
             new GreenStar(8, 8), new GoldStar(8, 8)})
        add_object(monster);
    add_object(new BonusStar(8, 8));
    draw_view();
    // Each icon shows where the next one, 24 pixels to its left, leaves it uncovered.
    const int icons[] = {84, 85, 126, 12, 127, 128, 129, 130, 131, 132, 133};
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ(sprite_at(624 - 24 * n, 20), icons[n]) << n;
    EXPECT_EQ(sprite_at(600 - 24 * 10, 20), 133);
    EXPECT_NE(sprite_at(600 - 24 * 11 - 1, 20), 133);
}

TEST_F(GameView, PauseBoxIsShownWhilePaused)
{
    spawn_map(0);
    ASSERT_TRUE(paused);
    draw_view();
    EXPECT_EQ(text_at(272, 232, 6), "Paused");
    EXPECT_TRUE(testing::box_shown(272, 232, 6, 1));

    paused = false;
    draw_view();
    EXPECT_NE(text_at(272, 232, 6), "Paused");
}

TEST_F(GameView, FrameCountOfTheLastSecondIsShownAtTheCorner)
{
    spawn_map(0);
    const profiler_record before = profiler_totals();
    draw_view();
    const auto frames = [](const profiler_record& record) -> std::int64_t {
        const auto found = record.counts.find(qstring("frame"));
        return found == record.counts.end() ? 0 : found->second;
    };
    EXPECT_EQ(frames(profiler_totals()), frames(before) + 1);
    const std::string shown = boost::lexical_cast<std::string>(frames(profiler_last_second()));
    EXPECT_EQ(text_at(0, 0, int(shown.size())), shown);
    const char next = text_at(16 * int(shown.size()), 0, 1)[0];
    EXPECT_FALSE(next >= '0' && next <= '9');
}

}  // namespace
}  // namespace morvane::kelm
