// Tells which sprite an object drew where: a sprite table whose picture n is a
// 48 x 48 square of its own colour, and a frame to draw into and read back.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/canvas.h"
#include "game/sprites.h"
#include "tests/game/media_fixtures.h"

namespace morvane::kelm::testing {

class SpriteProbe {
public:
    SpriteProbe()
    {
        work_.write_sprites(full_sprite_file());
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

private:
    TempWorkDir work_;
    SDL_Surface* frame_ = nullptr;
};

}  // namespace morvane::kelm::testing
