// Plays arbitrary bytes as a demo file, as the title loop does: its start map,
// then the bytes the level reads (inputs, random choices, the power star's
// cell), step by step until the demo is finished or step_cap steps have
// passed, then one frame of its view.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/demo.h"
#include "game/demo_files.h"
#include "game/objects.h"
#include "game/play_state.h"
#include "game/player.h"
#include "game/sprites.h"
#include "game/timing.h"
#include "game/video.h"
#include "tests/game/media_fixtures.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace morvane::kelm;

// Four seconds of play: the start map, the spawn's and the star's bytes and
// hundreds of inputs and turns are read by then. Every step updates the whole
// level under the sanitizers, and playing whole demos (thousands of steps)
// kept the target far below a thousand inputs a second.
constexpr int step_cap = 250;

// Made once for the whole run: the sprite table, so the final frame draws the
// level's objects wherever the bytes put them (2 x 2 pictures and the test
// font: every drawing call runs without the copying of full-size pictures),
// and the directory every input is written to as "data/kelm/demo0", in memory
// where the system offers it, since a file rewritten on a disk is written out
// on closing, which cost more than playing most inputs.
struct Setup {
    morvane::test_support::temp_dir demo_dir{morvane::test_support::memory_temp_directory()};
    SDL_Surface* frame;

    Setup()
    {
        const testing::TempWorkDir work;
        work.write_sprites(testing::full_sprite_file(2));
        load_sprites();
        frame = SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 32,
                                               frame_pixel_format);
    }
};

// The game reads demos from "data/kelm/" under the working directory. That is
// the setup's directory only while the file is opened, so a crash in the
// steps leaves its input where libFuzzer was started.
bool start_demo(const Setup& setup, const std::uint8_t* data, std::size_t size)
{
    morvane::test_support::write_file(setup.demo_dir.path() / "data/kelm/demo0",
                                      std::string(reinterpret_cast<const char*>(data), size));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(setup.demo_dir.path());
    const bool started = start_demo_playback(0);
    std::filesystem::current_path(previous);
    return started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Setup setup;
    // A long run would otherwise count steps past the int's range.
    tick_count = 0;
    chain_bonus = 10;
    if (!start_demo(setup, data, size))
        return 0;
    for (int step = 0; step < step_cap && !demo_finished(); ++step)
        demo_tick();
    Canvas canvas(setup.frame);
    draw_demo(canvas);
    stop_demo_playback();
    clear_objects();
    return 0;
}
