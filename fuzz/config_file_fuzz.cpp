// Reads arbitrary bytes as the preference file "config" and uses what was
// loaded the way the game does: the high-score table drawn and offered a
// score, the section menu built from the highest map, points added to every
// map's statistics. Saving and loading again must give back the same values.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/config.h"
#include "game/high_scores.h"
#include "game/maps.h"
#include "game/play_state.h"
#include "game/score.h"
#include "game/sprites.h"
#include "game/title.h"
#include "game/video.h"
#include "tests/game/media_fixtures.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace morvane::kelm;

// A preference directory of its own, in memory where the system has a tmpfs
// for it, since every input is saved with the game's own durable save and its
// syncs to a disk would take most of each input's time. A full sprite table,
// so the table's text is really drawn instead of stopping at the first
// missing picture: the test font, whose glyphs the file's names choose, and
// 1 x 1 pictures for everything else, whose pixels no input changes.
struct Setup {
    morvane::test_support::temp_dir home{morvane::test_support::memory_temp_directory()};
    std::string config;
    SDL_Surface* frame;

    Setup()
    {
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        config = preference_directory() + "/config";
        {
            const testing::TempWorkDir work;
            work.write_sprites(testing::full_sprite_file(1));
            load_sprites();
        }
        frame = SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 32,
                                               frame_pixel_format);
    }
};

// Everything the file can fill in. Cleared before the file is loaded again, so
// the comparison fails when loading leaves anything out.
struct Loaded {
    HighScoreEntry scores[high_score_count];
    LevelStats stats[level_count];
    std::int32_t highest;
    unsigned char reserved[sizeof config_reserved];

    static Loaded current()
    {
        Loaded values;
        std::memcpy(values.scores, high_scores, sizeof high_scores);
        std::memcpy(values.stats, level_stats, sizeof level_stats);
        values.highest = highest_map;
        std::memcpy(values.reserved, config_reserved, sizeof config_reserved);
        return values;
    }
    static void clear()
    {
        std::memset(high_scores, 0, sizeof high_scores);
        std::memset(level_stats, 0, sizeof level_stats);
        highest_map = 0;
        std::memset(config_reserved, 0, sizeof config_reserved);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Setup setup;
    Loaded::clear();
    morvane::test_support::write_file(setup.config,
                                      std::string(reinterpret_cast<const char*>(data), size));
    load_config();

    Canvas canvas(setup.frame);
    draw_high_score_table(canvas);
    Menu sections;
    build_section_menu(sections, highest_map);
    sections.draw(canvas);

    const Loaded loaded = Loaded::current();
    save_config();
    Loaded::clear();
    load_config();
    const Loaded reloaded = Loaded::current();
    if (std::memcmp(&loaded, &reloaded, sizeof loaded) != 0)
        std::abort();

    score = 0;
    for (current_map = 0; current_map < level_count; ++current_map)
        add_score(10);
    insert_high_score(score);
    insert_high_score(high_scores[high_score_count - 1].score);
    draw_high_score_table(canvas);
    return 0;
}
