// Plays arbitrary bytes as a demo file, as the title loop does: its start map,
// then the bytes the level reads (inputs, random choices, the power star's
// cell), step by step until the demo is finished or step_cap steps have
// passed, then one frame of its view.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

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

// Where every input is written as "data/kelm/demo0": in memory where the
// system offers a memory file system, since a file rewritten on a disk file
// system is written out to the disk on closing, and that write (with making
// and removing a directory per input) cost more than playing most inputs.
std::filesystem::path demo_parent_dir()
{
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    if (std::filesystem::is_directory(memory, error))
        return memory;
    return std::filesystem::temp_directory_path();
}

// The game's 134 pictures as 2 x 2 squares, with the test font: the frame
// goes through every drawing call of the view, while copying full-size
// pictures would cost more than the steps of most inputs.
std::string small_sprite_file()
{
    std::string bytes;
    for (int n = 0; n < sprite_count; ++n) {
        const testing::TestImage image = n == font_sprite
                                             ? testing::test_font()
                                             : testing::plain_image(2, 2, std::uint16_t(n + 1));
        bytes += testing::image_bytes(image);
    }
    return bytes;
}

// Made once for the whole run: the sprite table, so the final frame draws the
// level's objects wherever the bytes put them, and the demo directory.
struct Setup {
    morvane::test_support::temp_dir demo_dir{demo_parent_dir()};
    SDL_Surface* frame;

    Setup()
    {
        const testing::TempWorkDir work;
        work.write_sprites(small_sprite_file());
        load_sprites();
        frame = SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 32,
                                               SDL_PIXELFORMAT_ARGB8888);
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
