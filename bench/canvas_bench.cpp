// Cost of drawing one frame through the Canvas: a screen of keyed 48 x 48
// cells, the same with the maze's black fills, and a screen of text.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "game/canvas.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

using morvane::kelm::Canvas;

// One image of the sprite file: the value everywhere, 0x8000 (transparent)
// along the diagonal.
std::string image(int size, unsigned value)
{
    std::string bytes(12, '\0');
    bytes += {char(size >> 8), char(size & 0xFF), char(size >> 8), char(size & 0xFF)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const unsigned v = x == y ? 0x8000 : value;
            bytes += {char(v & 0xFF), char(v >> 8)};
        }
    }
    return bytes;
}

// Loads a table of 134 sprites from a file made in a temporary directory.
class SpriteTable {
public:
    SpriteTable()
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        std::string bytes;
        for (int n = 0; n < morvane::kelm::sprite_count; ++n)
            bytes += image(n == morvane::kelm::font_sprite ? 256 : 48, 0x1234 + n);
        morvane::test_support::write_file(dir_.path() / "data/kelm/graphics", bytes);
        std::filesystem::current_path(dir_.path());
        morvane::kelm::load_sprites();
        std::filesystem::current_path(previous);
    }
    ~SpriteTable() { morvane::kelm::free_sprites(); }

private:
    const morvane::test_support::temp_dir dir_;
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
