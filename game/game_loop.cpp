// A whole game: the order in which the maps are played, the level bonus and
// the box after the last map.
#include "game/game_loop.h"

namespace morvane::kelm {

int current_map = 0;
bool life_lost_on_level = false;

}  // namespace morvane::kelm
