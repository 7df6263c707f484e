// Cost of drawing one frame through the Canvas: a screen of keyed 48 x 48
// cells, the same with the maze's black fills, a screen of text, and the game
// view of the largest map with the shipped sprites next to a memcpy of the
// frame's bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/canvas.h"
#include "game/grid.h"
#include "game/maps.h"
#include "game/objects.h"
#include "game/play_state.h"
#include "game/spawn.h"
#include "game/video.h"
#include "game/view.h"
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
    Frame()
        : surface(SDL_CreateRGBSurfaceWithFormat(0, morvane::kelm::frame_width, morvane::kelm::frame_height, 32,
                                                 morvane::kelm::frame_pixel_format)) {}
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

// The map with the most cells; the first of equals.
int largest_map()
{
    const auto cells = [](int map) {
        return morvane::kelm::level_width(map) * morvane::kelm::level_height(map);
    };
    int best = 0;
    for (int map = 1; map < morvane::kelm::level_count; ++map) {
        if (cells(map) > cells(best))
            best = map;
    }
    return best;
}

[[noreturn]] void give_up(const char* what)
{
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
    std::abort();
}

// The game as it draws a frame: video under the dummy driver, the sprite file
// made in the build tree loaded after the frame surface (as start-up does),
// and the largest map spawned with all its monsters, going on.
class GameScreen {
public:
    GameScreen()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || morvane::kelm::set_video_mode(false))
            give_up("no video");
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(KELM_BINARY_DIR);
        if (!morvane::kelm::load_sprites())
            give_up("no data/kelm/graphics in " KELM_BINARY_DIR);
        std::filesystem::current_path(previous);
        std::srand(1);
        morvane::kelm::current_map = largest_map();
        morvane::kelm::build_level_grid();
        morvane::kelm::spawn_level_objects();
        morvane::kelm::paused = false;
    }
    ~GameScreen()
    {
        morvane::kelm::clear_objects();
        morvane::kelm::free_level_grid();
        morvane::kelm::free_sprites();
        morvane::kelm::close_video();
        SDL_Quit();
    }
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;
};

void BM_GameView(benchmark::State& state)
{
    const GameScreen screen;
    for (auto _ : state) {
        Canvas canvas(morvane::kelm::get_frame_surface());
        morvane::kelm::draw_game_view(canvas);
        benchmark::ClobberMemory();
    }
    state.SetLabel("map " + std::to_string(morvane::kelm::current_map));
}
BENCHMARK(BM_GameView);

// The peer: copying the frame's bytes from another buffer into it.
void BM_FrameMemcpy(benchmark::State& state)
{
    const GameScreen screen;
    SDL_Surface* frame = morvane::kelm::get_frame_surface();
    const std::size_t size = std::size_t(frame->pitch) * frame->h;
    const std::vector<unsigned char> source(size, 0x5A);
    for (auto _ : state) {
        std::memcpy(frame->pixels, source.data(), size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(size));
}
BENCHMARK(BM_FrameMemcpy);

}  // namespace
