// Frames drawn with the shipped sprite file keep every byte: game views over a
// small map with every kind of cell and object, and every sprite over a striped
// ground, each against the checksum of the same frame drawn by an earlier build.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "game/canvas.h"
#include "game/hunters.h"
#include "game/sprites.h"
#include "game/video.h"
#include "game/view.h"
#include "tests/game/level_fixtures.h"
#include "tests/game/surface.h"

namespace morvane::kelm {
namespace {

using testing::Bytes;

// FNV-1a over the bytes of the frame's rows from first_row down.
std::uint64_t frame_checksum(const SDL_Surface* frame, int first_row)
{
    std::uint64_t hash = 0xCBF29CE484222325u;
    const auto* pixels = static_cast<const unsigned char*>(frame->pixels);
    for (int y = first_row; y < frame->h; ++y) {
        const unsigned char* row = pixels + std::size_t(y) * frame->pitch;
        for (int i = 0; i < frame->w * 4; ++i)
            hash = (hash ^ row[i]) * 0x100000001B3u;
    }
    return hash;
}

// Walls, dots, empty cells, the player's start and a monster of every kind;
// capitals stand on dots. Smaller than the screen, so the view shows it wrap.
const LevelMap test_map = {
    "##############",
    "#a.B.c..D..e.#",
    "#.##.###.##..#",
    "#G...@...h...#",
    "# ## . # .##I#",
    "#j. K .l. M..#",
    "#..#........ #",
    "##### ########",
    "#............#",
};

// The spawn's decisions for test_map, in its monsters' row-major order (the
// sliders draw one and two more), then the power star's cell (9, 6).
const Bytes spawn_bytes = {0, 1, 2, 2, 3, 1, 3, 0, 1, 2, 3, 0, 1, 2, 3, 9, 6};

// The shipped sprites (the tests run in the build tree) and a frame in the
// game's pixel format.
class DrawnFrames : public testing::LevelTest {
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        ASSERT_NE(frame_, nullptr) << SDL_GetError();
        ASSERT_TRUE(load_sprites());
        drawing_lost = false;
        SDL_FillRect(frame_.get(), nullptr, 0);
    }
    void TearDown() override
    {
        free_sprites();
        free_level_grid();
        drawing_lost = false;
        LevelTest::TearDown();
    }

    const testing::Surface frame_{
        SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 32, frame_pixel_format)};
};

struct ViewCase {
    int map;  // chooses the wall sprite and the level shown
    int tick;
    int power;
    bool paused;
    std::uint64_t checksum;
};

TEST_F(DrawnFrames, GameViewsOfEveryKindOfObject)
{
    const ViewCase cases[] = {
        {0, 0, 0, true, 8617130871932073077u},
        {49, 7, 200, false, 1374732483685752952u},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "map " << c.map);
        current_map = c.map;
        build_grid(test_map);
        {
            const testing::DemoFile demo;
            demo.play(spawn_bytes);
            spawn_level_objects(test_map);
        }
        ASSERT_NE(dynamic_cast<BonusStar*>(object_slots[13]), nullptr);
        ASSERT_EQ(object_slots[13]->x, 9 * 48);
        ASSERT_EQ(object_slots[13]->y, 6 * 48);
        auto* spark = new Spark(7 * 48 + 10, 2 * 48 + 20);
        spark->timer = 17;
        add_object(spark);
        auto* burst = new DotExplode(3, 6);
        burst->timer = 12;
        add_object(burst);
        tick_count = c.tick;
        power_timer = c.power;
        paused = c.paused;
        score = 4321;
        lives = 2;

        Canvas canvas(frame_.get());
        draw_game_view(canvas);
        ASSERT_FALSE(drawing_lost);
        // The frame count in the top rows depends on the clock.
        EXPECT_EQ(frame_checksum(frame_.get(), 16), c.checksum);
    }
}

TEST_F(DrawnFrames, EverySpriteOverStripesCutAtTheEdges)
{
    const Canvas canvas(frame_.get());
    for (int i = 0; i < 16; ++i)
        canvas.fill_rect(0, 30 * i, 640, 30, canvas.map_rgb(16 * i, 255 - 16 * i, 40 * i));
    canvas.draw_sprite(-100, -60, font_sprite);
    canvas.draw_sprite(420, 330, 120);  // the title picture
    int place = 0;
    for (int n = 0; n < sprite_count; ++n) {
        if (n == font_sprite || n == 120)
            continue;
        canvas.draw_sprite(place % 15 * 44 - 20, place / 15 * 52 - 20, n);
        ++place;
    }
    canvas.draw_text(600, 460, "Kelm\nv2");
    ASSERT_FALSE(drawing_lost);
    EXPECT_EQ(frame_checksum(frame_.get(), 0), 11897052919030320333u);
}

}  // namespace
}  // namespace morvane::kelm
