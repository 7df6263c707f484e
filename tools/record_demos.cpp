// Records the six demos that play behind the title screen: the game's own
// level, step and recording code, steered by the autopilot, headless.
//
//   record_demos <output directory> <summary file> <seed> <scratch directory>
//
// Each demo is a game's first map recorded exactly as the game records one
// (score 0, five lives, the level unpaused at once, the recording stopped when
// the map is cleared or the life lost), then copied to <output>/demo<n>. The
// random numbers start from the seed; a demo whose run is too short, too long
// or lacks the power star it should show is recorded again with the next seed
// value, so the same seed always gives the same six files. The summary file
// holds one line per demo (number, map, steps, final score, how the level
// ended, power star taken, monsters destroyed, seed used) for the replay test.
// The scratch directory stands in for the preference directory.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "game/demo.h"
#include "game/demo_files.h"
#include "game/grid.h"
#include "game/objects.h"
#include "game/play_state.h"
#include "game/spawn.h"
#include "game/step.h"
#include "tools/autopilot.h"

namespace {

using namespace morvane::kelm;
namespace fs = std::filesystem;

// At least 20 seconds of play; at most about a minute and a half, so the
// title goes round its six demos in reasonable time.
constexpr int min_steps = 1250;
constexpr int max_steps = 6000;
// Bounds on the search for good runs, so that a change to the game that
// the autopilot cannot cope with fails the build quickly instead of keeping
// it busy: runs per demo, and steps over all runs.
constexpr int max_attempts = 60;
constexpr long max_total_steps = 600000;
// A run that scores nothing for this long has the autopilot stuck; it is
// given up at once rather than played to the end.
constexpr int max_idle_steps = 1000;

struct DemoPlan {
    int map;
    bool show_power;  // the power star taken and a monster destroyed with it
    AutopilotStyle style;
};

// Six maps from across the game, between them every kind of monster the maps
// place: wanderers and hunting triangles, the wall followers, the sliders,
// the ambushers, the fast hunting sliders, and the green and gold stars.
const DemoPlan plans[6] = {
    {6, false, {}},          // wanderers and red triangles
    {13, false, {}},         // wall followers and a red triangle
    {17, false, {}},         // up-and-down and side-to-side sliders
    {29, true, {700, 24}},   // wanderers and both ambushers; the power star used
    {31, true, {900, 24}},   // a wanderer and the fast sliders that hunt
    {43, false, {}},         // a green and a gold star
};

struct Run {
    int steps = 0;
    bool cleared = false;
    bool lost = false;
    bool power_taken = false;
    int destroyed = 0;
};

int monster_count()
{
    int count = 0;
    for (const Object* object : object_slots)
        count += dynamic_cast<const Monster*>(object) != nullptr;
    return count;
}

// One game's first map, the way play_game starts and records it.
Run play_first_map(int number, const DemoPlan& plan)
{
    score = 0;
    lives = 5;
    current_map = plan.map;
    Run run;
    if (!start_demo_recording(number, plan.map))
        return run;
    build_level_grid();
    spawn_level_objects();
    // What the first key press of a game does.
    paused = false;
    Autopilot pilot(plan.style);
    set_direction_reader([&pilot] { pilot.steer(); });
    int last_score = score;
    int last_gain = 0;
    while (run.steps <= max_steps && run.steps - last_gain < max_idle_steps) {
        const int monsters_before = monster_count();
        game_tick();
        ++run.steps;
        run.power_taken = run.power_taken || power_timer > 0;
        run.destroyed += monsters_before - monster_count();
        if (score != last_score) {
            last_score = score;
            last_gain = run.steps;
        }
        run.cleared = level_cleared();
        run.lost = life_lost();
        if (run.cleared || run.lost)
            break;
    }
    stop_demo_recording();
    set_direction_reader({});
    return run;
}

bool good_run(const Run& run, const DemoPlan& plan)
{
    if (!run.cleared && !run.lost)
        return false;
    if (run.steps < min_steps || run.steps > max_steps)
        return false;
    return !plan.show_power || (run.power_taken && run.destroyed > 0);
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "record_demos: %s\n", message.c_str());
    return 1;
}

int record(const fs::path& output, const fs::path& summary_path, unsigned seed)
{
    std::ofstream summary(summary_path);
    summary << "# demo map steps score end power_taken monsters_destroyed seed\n";
    unsigned next_seed = seed;
    long total_steps = 0;
    for (int number = 0; number < 6; ++number) {
        const DemoPlan& plan = plans[number];
        bool recorded = false;
        for (int attempt = 0; attempt < max_attempts && !recorded; ++attempt) {
            if (total_steps > max_total_steps)
                break;
            const unsigned used = next_seed++;
            std::srand(used);
            const Run run = play_first_map(number, plan);
            total_steps += run.steps;
            if (!good_run(run, plan))
                continue;
            std::error_code error;
            fs::copy_file(demo_recording_path(number), output / ("demo" + std::to_string(number)),
                          fs::copy_options::overwrite_existing, error);
            if (error)
                return fail("cannot copy demo " + std::to_string(number) + ": " + error.message());
            summary << number << ' ' << plan.map << ' ' << run.steps << ' ' << score << ' '
                    << (run.cleared ? "cleared" : "lost") << ' ' << run.power_taken << ' '
                    << run.destroyed << ' ' << used << '\n';
            recorded = true;
        }
        if (!recorded)
            return fail("the autopilot made no good run of map " + std::to_string(plan.map) +
                        " for demo " + std::to_string(number));
    }
    summary.close();
    return summary ? 0 : fail("cannot write " + summary_path.string());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return fail("usage: record_demos <output directory> <summary file> <seed> <scratch directory>");
    // The recordings go to the preference directory, as the game's do; a
    // scratch one keeps the user's own recording untouched.
    const fs::path scratch = argv[4];
    std::error_code error;
    fs::remove_all(scratch, error);
    fs::create_directories(scratch, error);
    if (error)
        return fail("cannot make " + scratch.string() + ": " + error.message());
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    // The step reads the event queue; nothing is ever queued here.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start the media layer: ") + SDL_GetError());
    const int result = record(argv[1], argv[2], unsigned(std::strtoul(argv[3], nullptr, 10)));
    SDL_Quit();
    return result;
}
