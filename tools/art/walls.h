// The fifty wall styles, one per map: opaque 48 x 48 cells that tile seamlessly with their neighbours.
#pragma once

#include "tools/art/picture.h"

namespace morvane::kelm::art {

// One style a map; the game's wall_sprites says which sprite holds each.
constexpr int wall_style_count = 50;

// The wall of map `map` (0 to 49).
Picture wall(int map);

}  // namespace morvane::kelm::art
