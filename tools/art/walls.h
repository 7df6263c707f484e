// The fifty wall styles, one per map: opaque 48 x 48 cells that tile seamlessly with their neighbours.
#pragma once

#include "tools/art/picture.h"

namespace morvane::kelm::art {

constexpr int wall_style_count = 50;

// The wall of map `map` (0 to 49).
Picture wall(int map);

// The number of the sprite that holds the wall of map `map` (0 to 49) in the sprite file.
int wall_sprite(int map);

}  // namespace morvane::kelm::art
