// Demo files: recording and playback.
#include "game/demo_files.h"

#include <cstdio>

#include "game/config.h"
#include "game/demo.h"
#include "game/grid.h"
#include "game/maps.h"
#include "game/play_state.h"
#include "game/spawn.h"
#include "game/step.h"
#include "game/video.h"
#include "game/view.h"

namespace morvane::kelm {

namespace {

// A level built and spawned by the last successful start of a playback; it
// stays until a playback fails to start, since the title loop draws it even
// after its file has ended.
bool demo_level_ready = false;

std::string demo_playback_path(int number)
{
    char path[32];
    std::snprintf(path, sizeof path, "data/kelm/demo%d", number);
    return path;
}

void close_demos()
{
    stop_demo_playback();
    stop_demo_recording();
}

}  // namespace

std::string demo_recording_path(int number)
{
    const std::string directory = preference_directory();
    if (directory.empty())
        return std::string();
    return directory + "/demo" + std::to_string(number);
}

bool start_demo_recording(int number, int start_map)
{
    // Closed before the open, so an old recording of the same name is not
    // flushed into the file just truncated.
    close_demos();
    const std::string path = demo_recording_path(number);
    if (path.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    write_int32_le(start_map, file);
    begin_demo_recording(file);
    return true;
}

bool start_demo_playback(int number)
{
    close_demos();
    demo_level_ready = false;
    std::FILE* file = std::fopen(demo_playback_path(number).c_str(), "rb");
    if (!file)
        return false;
    const int start_map = read_int32(file);
    if (start_map < 0 || start_map >= level_count) {
        std::fclose(file);
        return false;
    }
    begin_demo_playback(file);
    score = 0;
    lives = 0;
    current_map = start_map;
    build_level_grid();
    spawn_level_objects();
    demo_level_ready = true;
    return true;
}

bool demo_finished()
{
    return !demo_playing() || level_cleared() || life_lost();
}

void demo_tick()
{
    if (!demo_playing())
        return;
    game_tick();
}

void draw_demo(Canvas& canvas)
{
    if (!demo_level_ready || !object_slots[0]) {
        canvas.fill_rect(0, 0, frame_width, frame_height, canvas.map_rgb(0, 0, 0));
        return;
    }
    draw_game_view(canvas);
}

}  // namespace morvane::kelm
