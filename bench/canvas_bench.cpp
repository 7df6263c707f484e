// Cost of drawing one frame through the Canvas: a screen of keyed 48 x 48
// cells, the same with the maze's black fills, and a screen of text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "game/canvas.h"
#include "tests/game/media_fixtures.h"

namespace {

using morvane::kelm::Canvas;
using morvane::kelm::testing::TestImage;

// A square of the value everywhere but the diagonal, which is transparent, so
// every copy goes through the colour key.
TestImage keyed_square(int size, std::uint16_t value)
{
    TestImage image = morvane::kelm::testing::plain_image(size, size, value);
    for (int i = 0; i < size; ++i)
        image.pixels[std::size_t(i) * size + i] = 0x8000;
    return image;
}

// Loads a table of 134 sprites from a file made in a temporary directory.
class SpriteTable {
public:
    SpriteTable()
    {
        std::string bytes;
        for (int n = 0; n < morvane::kelm::sprite_count; ++n) {
            const int size = n == morvane::kelm::font_sprite ? 256 : 48;
            bytes += morvane::kelm::testing::image_bytes(keyed_square(size, std::uint16_t(0x1234 + n)));
        }
        const morvane::kelm::testing::TempWorkDir work;
        work.write_sprites(bytes);
        morvane::kelm::load_sprites();
    }
    ~SpriteTable() { morvane::kelm::free_sprites(); }
};

struct Frame {
    Frame() : surface(SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ABGR8888)) {}
    ~Frame() { SDL_FreeSurface(surface); }
    SDL_Surface* surface;
};

void BM_MazeOfSprites(benchmark::State& state)
{
    const SpriteTable table;
    const Frame frame;
    for (auto _ : state) {
        const Canvas canvas(frame.surface);
        // 14 x 11 cells cover the frame whatever the scroll position.
        for (int row = 0; row < 11; ++row) {
            for (int column = 0; column < 14; ++column)
                canvas.draw_sprite(column * 48 - 20, row * 48 - 30, 14 + (row + column) % 20);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MazeOfSprites);

void BM_MazeWithFills(benchmark::State& state)
{
    const SpriteTable table;
    const Frame frame;
    for (auto _ : state) {
        const Canvas canvas(frame.surface);
        const std::uint32_t black = canvas.map_rgb(0, 0, 0);
        for (int row = 0; row < 11; ++row) {
            for (int column = 0; column < 14; ++column) {
                const int x = column * 48 - 20;
                const int y = row * 48 - 30;
                if ((row + column) % 3 == 0)
                    canvas.fill_rect(x, y, 48, 48, black);
                else
                    canvas.draw_sprite(x, y, (row + column) % 3 == 1 ? 1 : 14);
            }
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MazeWithFills);

void BM_ScreenOfText(benchmark::State& state)
{
    const SpriteTable table;
    const Frame frame;
    const std::string line(40, 'K');
    for (auto _ : state) {
        const Canvas canvas(frame.surface);
        for (int row = 0; row < 30; ++row)
            canvas.draw_text(0, row * 16, line.c_str());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenOfText);

}  // namespace
