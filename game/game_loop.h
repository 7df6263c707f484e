// A whole game: the order in which the maps are played, the level bonus and
// the box after the last map.
#pragma once

namespace morvane::kelm {

// Index 0 to 49 of the map in play, in a game or in a demo.
extern int current_map;
// A life was lost since the current map began; decides the level bonus.
extern bool life_lost_on_level;

}  // namespace morvane::kelm
