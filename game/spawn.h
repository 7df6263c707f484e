// Level spawning: one life's objects on the current map, and the two tests
// that end that life or the level, which the game loop and demo playback ask
// after each step.
#pragma once

#include "game/maps.h"

namespace morvane::kelm {

// The byte that a recording holds in place of the power star's column and row
// when no cell qualified for the star; playback reads the pair as "no star".
// No map is this wide or high, so no real cell is mistaken for it.
constexpr int no_power_star_cell = 0xFF;

// Deletes every object of the table, then fills it for one life on
// current_map: the player at the map's start cell in slot 0, one monster per
// monster letter in row-major order (a monster that finds no free slot is
// deleted at once, after drawing its recorded decisions), and the power
// star. Starts the level: level_running set, paused unless a demo plays.
// The grid must be built for current_map.
void spawn_level_objects();
// The same for any map (a seam for tests); the grid must be built for it.
void spawn_level_objects(const LevelMap& map);

// How many random cells place_bonus_star tries for the power star.
constexpr int power_star_tries = 255;

// Whether the power star may start on the cell (column, row) of the grid: an
// open cell at least 3 cells to the left of and above the player in slot 0,
// the shorter way round.
bool power_star_may_start_at(int column, int row);

// Places the power star on a random open cell at least 3 cells to the left of
// and above the player (the shorter way round), recording its column and row;
// during playback reads them from the demo instead. When 255 tries find no
// such cell there is no star for this life, and the recording holds
// no_power_star_cell twice. Requires the player in slot 0.
void place_bonus_star();
// The same with the random cells drawn within map's size.
void place_bonus_star(const LevelMap& map);

// The current life is over: the level no longer runs.
bool life_lost();
// No dots are left, or no monster is left in slots 1 to 31.
bool level_cleared();

}  // namespace morvane::kelm
