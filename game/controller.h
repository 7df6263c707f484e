// The first game controller: opened at start-up, closed at shutdown, its two
// axes read by the game step.
#pragma once

namespace morvane::kelm {

// Opens the first game controller when there is one; called once at start-up.
void open_joystick();
// Closes the controller, if open; called at shutdown.
void close_joystick();
// Axis 0 (x) or 1 (y) of the controller, -32768 to 32767; 0 without one.
int joystick_axis_x();
int joystick_axis_y();

}  // namespace morvane::kelm
