// Demo files: recording and playback.
#include "game/demo_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Why path, which could not be opened with error, takes no recording.
std::string open_failure(const std::string& path, int error)
{
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return "not a regular file";
    return std::strerror(error);
}

// Readies a descriptor just opened without blocking for recording: only a
// regular file (or a link to one) is used, made blocking again and emptied.
// Answers an empty text, or why it cannot be used.
std::string prepare_recording(int descriptor)
{
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        ftruncate(descriptor, 0) != 0)
        return std::strerror(errno);
    return std::string();
}

// Opens path as fopen's "wb" does, creating it or emptying it, but never
// waits, so a FIFO or a device in its place cannot stop the game. Null, with
// reason set, when it is no regular file or cannot be opened.
std::FILE* open_recording(const std::string& path, std::string& reason)
{
    // Emptied only once it is known to be a regular file.
    const int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        reason = open_failure(path, errno);
        return nullptr;
    }
    reason = prepare_recording(descriptor);
    if (reason.empty()) {
        if (std::FILE* file = fdopen(descriptor, "wb"))
            return file;
        reason = std::strerror(errno);
    }
    close(descriptor);
    return nullptr;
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
    std::string reason;
    std::FILE* file = open_recording(path, reason);
    if (!file) {
        std::fprintf(stderr, "Error recording demo file '%s': %s\n", path.c_str(), reason.c_str());
        return false;
    }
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
