// The pictures of everything that lives in the maze: the player, the monsters, their eyes, the power
// star, the dot and the short effects. Each is drawn on a 48 x 48 cell at scale 1, or smaller for the
// status icons (scale 0.5 gives 24 x 24).
#pragma once

#include "tools/art/picture.h"

namespace morvane::kelm::art {

// Near-black rim around every creature.
constexpr Colour ink = rgb(18, 14, 34);

// A dot on a black cell (opaque: the maze draws dot cells with it alone).
Picture dot();
// Paints a dot of radius r centred on (x, y).
void paint_dot(Picture& picture, double x, double y, double r);
// The burst left where a dot was eaten, frames 0 to 4 growing and fading.
Picture dot_burst(int frame);
// What is left of a destroyed monster, frames 0 to 2 from faint embers to the bright flash.
Picture spark(int frame);

enum class Triangle { blue, red, purple, cyan_ahead, cyan_behind };
enum class Slider { east_west, north_south, red_horizontal, red_vertical };
enum class StarKind { green, red, gold };

// Triangle monsters share their eyes: two frames, and a pupil that the game moves 1 pixel towards
// the heading.
Picture triangle_body(Triangle kind, double scale = 1);
Picture triangle_eyes(int frame, double scale = 1);
Picture triangle_pupil(double scale = 1);

// Slider eyes: frame 0 wide (east-west sliders), 1 shared, 2 tall (north-south sliders); pupils are
// wide for the sliders fast across and tall for those fast up and down.
Picture slider_body(Slider kind, double scale = 1);
Picture slider_eyes(int frame, double scale = 1);
Picture slider_pupil(bool tall, double scale = 1);

// Star monsters carry their eye whites; the shared pupil is moved 2 pixels towards the heading.
Picture star_body(StarKind kind, double scale = 1);
Picture star_pupil(double scale = 1);

// The power star, two twinkling frames.
Picture power_star(int frame, double scale = 1);

// The player: four walking frames of the body, and the head with its face turned right (1), down (2)
// or left (3), drawn over the body; facing up shows the back of the head, which is the body alone.
Picture player_body(bool powered, int frame, double scale = 1);
Picture player_face(bool powered, int direction, double scale = 1);
// The player's death after the first frame: frames 0 to 3.
Picture player_death(int frame);

}  // namespace morvane::kelm::art
