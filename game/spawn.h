// Level spawning: one life's objects on the current map, and the state of the
// level in play that the game step and the player share.
#pragma once

#include "game/maps.h"

namespace morvane::kelm {

// The current life goes on. Set by spawning; cleared when the player's death
// animation ends or the end-game question is answered yes.
extern bool level_running;
// The level waits for a key. Set by spawning unless a demo plays, and by the
// game step on releasing P or losing the focus; cleared by the game step.
extern bool paused;
// The directions held in this step, written by the game step (from the keys
// and controller, or from the demo) and read by the player.
extern bool input_up;
extern bool input_down;
extern bool input_left;
extern bool input_right;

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

// Places the power star on a random open cell at least 3 cells to the left of
// and above the player (the shorter way round), recording its column and row;
// during playback reads them from the demo instead. When 255 tries find no
// such cell there is no star for this life, and the recording holds
// no_power_star_cell twice. Requires the player in slot 0.
void place_bonus_star();
// The same with the random cells drawn within map's size.
void place_bonus_star(const LevelMap& map);

}  // namespace morvane::kelm
