// The order in which a game plays the maps, and the level numbers it shows.
#pragma once

namespace morvane::kelm {

// The play order is 1, 0, 2, 3, ..., 49. A map's level number is its place in
// that order: map 1 is level 1, map 0 level 2, map k level k + 1.
int level_number(int map);
// The map a game from start index start (0, 5, 10, ...) begins with: start,
// with 0 and 1 exchanged.
int first_map_of_section(int start);
// The map after a cleared map: 0 after 1, 2 after 0, map + 1 up to 48, and 0
// again after 49, so map 1 is played only once a game.
int next_map(int map);

}  // namespace morvane::kelm
