// One game step: events, the input byte, updates, collisions across the
// wrapping edges and deletion of the dead; the direction flags read from the
// keyboard and the controller, and the end-game question.
#pragma once

#include <SDL.h>

#include <functional>

#include "game/objects.h"

namespace morvane::kelm {

// Advances the level by one 16 ms step. While no demo plays, first drains the
// event queue (a key press or button release continues a paused level and
// restarts the step clock; Escape asks the end-game question and ends the
// game on yes; F1 shows the help; releasing P or losing the focus pauses); a
// paused level then does nothing else. Then takes the four direction flags
// from the demo or from the direction reader, appends the input byte to a
// recording, updates every object in slot order, lets touching pairs collide,
// deletes the dead objects of slots 1 to 31 and counts the step in tick_count.
void game_tick();

// Shows "End game?" over the game view until a key is pressed; true when that
// key is y. Other events are ignored.
bool confirm_end_game();

// Sets the four direction flags from a keyboard state indexed by scan code
// (arrows, keypad 8, 2, 4, 6, and W, S, A, D) and the controller's axes; an
// axis beyond +-16384 adds its direction to the keys, never clears one.
void set_direction_flags(const Uint8* keys, int axis_x, int axis_y);
// The game's own direction reader: the keyboard state and the first controller.
void read_direction_flags();

// Replaces the direction reader that each unpaused step calls while no demo
// plays, so a test or an autopilot can set the four flags instead; an empty
// function restores read_direction_flags. The input byte and its recording
// stay the step's own.
void set_direction_reader(std::function<void()> reader);

// The input byte of the current flags: bit 0 up, 1 down, 2 left, 3 right.
int input_byte();
// Sets the four flags from an input byte, the inverse of input_byte; higher
// bits are ignored.
void set_input_byte(int byte);

// Whether two objects' 48-pixel boxes overlap by a pixel or more on both
// axes, measured the shorter way around the wrapping map.
bool objects_touch(const Object& a, const Object& b);

// The four arrow keys, which never dismiss a box.
bool is_arrow_key(SDL_Keycode key);

}  // namespace morvane::kelm
