// The game view: the wrapping maze around the player, the objects, the status
// box, the monster icons, the pause box and the frame count; and the bordered
// box under every text box of the game.
#pragma once

#include "game/canvas.h"
#include "game/objects.h"

namespace morvane::kelm {

// A box whose inside is columns x rows cells of 16 x 16 pixels with its
// top-left corner at (x, y), framed by a border 4 pixels outside it. Texts go
// into it at (x, y + 16 x line).
void draw_box(const Canvas& canvas, int x, int y, int columns, int rows);

// The whole view of the level in play, the player (slot 0) shown at (296, 216).
// Requires a player in slot 0 and the grid of current_map. Counts one "frame"
// in the profiler; the count of the last completed second is drawn at (0, 0).
void draw_game_view(Canvas& canvas);

// The sprite of the icon for the monster's kind, or -1 for a kind without one.
int monster_icon(const Monster& monster);

}  // namespace morvane::kelm
