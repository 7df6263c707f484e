// Level spawning and the tests that end a life or a level.
#include "game/spawn.h"

#include <cstdlib>

#include "game/demo.h"
#include "game/grid.h"
#include "game/hunters.h"
#include "game/maps.h"
#include "game/objects.h"
#include "game/play_state.h"
#include "game/player.h"
#include "game/wanderers.h"

namespace morvane::kelm {

namespace {

// Three cells less one pixel: the star starts 3 or more cells away.
constexpr int power_star_min_distance = 143;

// The monster of a map letter's code, or null for a code without a kind.
Monster* make_monster(int code, int column, int row)
{
    // Code 6 and any code outside 1 to 13 give null, so such cells add no monster.
    switch (code) {
    case 1:
        return new BlueTriangle(column, row);
    case 2:
        return new RedTriangle(column, row);
    case 3:
        return new PurpleTriangle(column, row);
    case 4:
        return new NSSlider(column, row);
    case 5:
        return new EWSlider(column, row);
    // Codes 7 and 8, and 9 and 10, build one class each and differ only in the flag passed.
    case 7:
        return new CyanTriangle(column, row, false);
    case 8:
        return new CyanTriangle(column, row, true);
    case 9:
        return new RedSlider(column, row, false);
    case 10:
        return new RedSlider(column, row, true);
    case 11:
        return new GreenStar(column, row);
    case 12:
        return new RedStar(column, row);
    case 13:
        return new GoldStar(column, row);
    default:
        return nullptr;
    }
}

void replay_bonus_star()
{
    // Both bytes are read before the test, so playback consumes the same pair that
    // place_bonus_star always writes.
    const int column = demo_read_byte();
    const int row = demo_read_byte();
    // Only a pair of two 0xFF bytes means no star; one 0xFF with a real value still places a star.
    if (column == no_power_star_cell && row == no_power_star_cell)
        return;
    add_object(new BonusStar(column, row));
}

}  // namespace

bool power_star_may_start_at(int column, int row)
{
    const Object& player = player_object();
    // 143 is three 48-pixel cells less one, so both the x and the y distance must reach 144:
    // column 5 against a player at column 2 gives 240 - 96 = 144 and passes that axis.
    return wrapped_delta_x(column * cell_pixels, player.x) > power_star_min_distance &&
           wrapped_delta_y(row * cell_pixels, player.y) > power_star_min_distance &&
           !grid_is_wall(column, row);
}

void spawn_level_objects()
{
    spawn_level_objects(level_maps[current_map]);
}

void spawn_level_objects(const LevelMap& map)
{
    clear_objects();
    // Clearing the table first puts the player in slot 0, which power_star_may_start_at and
    // level_cleared read as the player.
    add_object(new Player(level_start_x(map), level_start_y(map)));
    const int width = level_width(map);
    const int height = level_height(map);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            add_object(make_monster(level_monster_code(map, column, row), column, row));
    }
    level_running = true;
    paused = !demo_playing();
    // Placed after the player so that power_star_may_start_at finds it in slot 0.
    place_bonus_star(map);
}

void place_bonus_star()
{
    place_bonus_star(level_maps[current_map]);
}

void place_bonus_star(const LevelMap& map)
{
    if (demo_playing()) {
        replay_bonus_star();
        return;
    }
    const int width = level_width(map);
    const int height = level_height(map);
    // A map without cells (only a test's) has no cell to draw.
    for (int attempt = 0; attempt < power_star_tries && width > 0 && height > 0; ++attempt) {
        int column = std::rand() % width;
        int row = std::rand() % height;
        wrap_cell_position(column, row);
        if (!power_star_may_start_at(column, row))
            continue;
        // Written only on success, so each life records exactly one pair.
        demo_write_byte(column);
        demo_write_byte(row);
        add_object(new BonusStar(column, row));
        return;
    }
    // Playback always reads two bytes here; keep the recording in step.
    demo_write_byte(no_power_star_cell);
    demo_write_byte(no_power_star_cell);
}

bool life_lost()
{
    return !level_running;
}

bool level_cleared()
{
    // With no dots left the level ends even while monsters remain.
    if (count_dots() == 0)
        return true;
    // Slot 0 holds the player, so the search starts at 1.
    for (int i = 1; i < object_slot_count; ++i) {
        if (dynamic_cast<const Monster*>(object_slots[i]))
            return false;
    }
    return true;
}

}  // namespace morvane::kelm
