// Cost of drawing one frame through the Canvas: a screen of keyed 48 x 48
// cells, the same with the maze's black fills, and a screen of text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/canvas.h"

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
        char pattern[] = "/tmp/kelm_canvas_bench_XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        dir_ = pattern;
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::create_directories(dir_ / "data/kelm");
        std::string bytes;
        for (int n = 0; n < morvane::kelm::sprite_count; ++n)
            bytes += image(n == morvane::kelm::font_sprite ? 256 : 48, 0x1234 + n);
        std::FILE* file = std::fopen((dir_ / "data/kelm/graphics").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        std::filesystem::current_path(dir_);
        morvane::kelm::load_sprites();
        std::filesystem::current_path(previous);
    }
    ~SpriteTable()
    {
        morvane::kelm::free_sprites();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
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
