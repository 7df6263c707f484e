// A whole game: the order in which the maps are played, the level bonus and
// the box after the last map.
#pragma once

namespace morvane::kelm {

// Index 0 to 49 of the map in play, in a game or in a demo.
extern int current_map;
// A life was lost since the current map began; decides the level bonus.
extern bool life_lost_on_level;

// The play order is 1, 0, 2, 3, ..., 49. A map's level number is its place in
// that order: map 1 is level 1, map 0 level 2, map k level k + 1.
int level_number(int map);
// The map a game from start index start (0, 5, 10, ...) begins with: start,
// with 0 and 1 exchanged.
int first_map_of_section(int start);
// The map after a cleared map: 0 after 1, 2 after 0, map + 1 up to 48, and 0
// again after 49, so map 1 is played only once a game.
int next_map(int map);

// Plays one game from start index start and returns when it is over, after
// the high-score screen. Requires the media layer and a frame surface. Every
// game is recorded as demo 0 in the preference directory up to its first
// cleared map or lost life.
void play_game(int start);

// The current life is over: the level no longer runs.
bool life_lost();
// No dots are left, or no monster is left in slots 1 to 31.
bool level_cleared();

// Awards the level bonus and shows it over the game view until a key other
// than an arrow is pressed or a controller button released.
void level_complete_screen();
// Plays the fanfare and shows the congratulations box until dismissed like
// the bonus box.
void game_won_screen();

}  // namespace morvane::kelm
