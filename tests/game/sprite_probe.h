// Tells which sprite an object drew where: a sprite table whose picture n is a
// 48 x 48 square of its own colour (or only one row of it, so that pictures
// drawn over each other all stay visible), and a frame to draw into and read
// back.
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/canvas.h"
#include "game/objects.h"
#include "game/sprites.h"
#include "game/timing.h"
#include "tests/game/media_fixtures.h"

namespace morvane::kelm::testing {

// 134 images of 48 x 48 pixels: image n is transparent but for its row n % 48,
// of the value n + 1. Layers drawn at one place then show on rows of their own.
inline std::string row_sprite_file()
{
    std::string bytes;
    for (int n = 0; n < 134; ++n) {
        TestImage image = plain_image(48, 48, 0x8000);
        for (int x = 0; x < 48; ++x)
            image.pixels[(n % 48) * 48 + x] = std::uint16_t(n + 1);
        bytes += image_bytes(image);
    }
    return bytes;
}

// The sprites that a picture drawn of them shows in one column with
// row_sprite_file, top to bottom (by row n % 48).
inline std::vector<int> by_row(std::vector<int> sprites)
{
    std::sort(sprites.begin(), sprites.end(), [](int a, int b) { return a % 48 < b % 48; });
    return sprites;
}

class SpriteProbe {
public:
    explicit SpriteProbe(const std::string& sprites = full_sprite_file())
    {
        work_.write_sprites(sprites);
        load_sprites();
        drawing_lost = false;
        frame_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    ~SpriteProbe()
    {
        SDL_FreeSurface(frame_);
        free_sprites();
    }
    SpriteProbe(const SpriteProbe&) = delete;
    SpriteProbe& operator=(const SpriteProbe&) = delete;

    // A canvas over the cleared frame.
    Canvas canvas()
    {
        SDL_FillRect(frame_, nullptr, 0);
        return Canvas(frame_);
    }

    // The sprite whose colour the frame shows at (x, y); -1 where none was drawn.
    int sprite_at(int x, int y) const
    {
        const auto* pixels = static_cast<const std::uint32_t*>(frame_->pixels);
        const std::uint32_t p = pixels[y * (frame_->pitch / 4) + x];
        if ((p & 0xFFFFFF) == 0)
            return -1;
        const std::uint32_t value =
            ((p >> 19) & 0x1F) << 10 | ((p >> 11) & 0x1F) << 5 | ((p >> 3) & 0x1F);
        return int(value) - 1;
    }

    // The sprites seen in pixel column x from row y down 48 rows, top to
    // bottom: with row_sprite_file, every sprite drawn on rows y to y + 47.
    std::vector<int> sprites_in_column(int x, int y) const
    {
        std::vector<int> seen;
        for (int row = y; row < y + 48; ++row) {
            const int sprite = sprite_at(x, row);
            if (sprite != -1)
                seen.push_back(sprite);
        }
        return seen;
    }

private:
    TempWorkDir work_;
    SDL_Surface* frame_ = nullptr;
};

// A monster and the sprites its picture is made of.
struct MonsterPicture {
    std::unique_ptr<Monster> monster;
    int body, eyes, pupil, offset;  // eyes: the first frame, -1 for none
};

// Expects the monster, drawn at (100, 100) heading right (1) or left (3) at
// ticks 0, 5, 6, 11 and 12, to show every layer on a row of its own with
// row_sprite_file: body, pupil, and the eyes of the tick's frame; the pupil's
// row spans 48 columns moved offset pixels towards the heading.
inline void expect_picture_layers(SpriteProbe& probe, const MonsterPicture& p, int direction)
{
    ASSERT_TRUE(direction == 1 || direction == 3);
    const int shift = direction == 1 ? p.offset : -p.offset;
    for (const int tick : {0, 5, 6, 11, 12}) {
        SCOPED_TRACE(::testing::Message() << p.body << " at tick " << tick);
        tick_count = tick;
        p.monster->direction = direction;
        Canvas canvas = probe.canvas();
        p.monster->draw(canvas, 100, 100);
        std::vector<int> layers = {p.body, p.pupil};
        if (p.eyes >= 0)
            layers.push_back(p.eyes + tick / 6 % 2);
        EXPECT_EQ(probe.sprites_in_column(124, 100), by_row(layers));
        const int row = 100 + p.pupil % 48;
        EXPECT_EQ(probe.sprite_at(99 + shift, row), -1);
        EXPECT_EQ(probe.sprite_at(100 + shift, row), p.pupil);
        EXPECT_EQ(probe.sprite_at(147 + shift, row), p.pupil);
        EXPECT_EQ(probe.sprite_at(148 + shift, row), -1);
    }
}

}  // namespace morvane::kelm::testing
