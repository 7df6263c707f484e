// Plays arbitrary bytes as a demo file, as the title loop does: its start map,
// then the bytes the level reads (inputs, random choices, the power star's
// cell), step by step until the demo is finished, then one frame of its view.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "game/demo.h"
#include "game/demo_files.h"
#include "game/objects.h"
#include "game/play_state.h"
#include "game/timing.h"
#include "game/video.h"
#include "tests/game/media_fixtures.h"
#include "tests/support/file_contents.h"

namespace {

using namespace morvane::kelm;

// Longer than any shipped demo; as each step reads a byte, only inputs longer
// than this reach it.
constexpr int step_cap = 5000;

// The sprite table is loaded so the final frame draws the level's objects
// wherever the bytes put them.
struct Setup {
    SDL_Surface* frame;

    Setup()
    {
        const testing::TempWorkDir work;
        work.write_sprites(testing::full_sprite_file());
        load_sprites();
        frame = SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 32,
                                               SDL_PIXELFORMAT_ARGB8888);
    }
};

// The game reads demos from "data/kelm/" under the working directory. That is
// a fresh directory only while the file is opened, so a crash in the steps
// leaves its input where libFuzzer was started.
bool start_demo(const std::uint8_t* data, std::size_t size)
{
    const testing::TempWorkDir work;
    morvane::test_support::write_file(work.path() / "data/kelm/demo0",
                                      std::string(reinterpret_cast<const char*>(data), size));
    return start_demo_playback(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Setup setup;
    // A long run would otherwise count steps past the int's range.
    tick_count = 0;
    chain_bonus = 10;
    if (!start_demo(data, size))
        return 0;
    for (int step = 0; step < step_cap && !demo_finished(); ++step)
        demo_tick();
    Canvas canvas(setup.frame);
    draw_demo(canvas);
    stop_demo_playback();
    clear_objects();
    return 0;
}
