// Start-up and shutdown of the media layer and the game's resources, the one
// reader of the event queue, and the restart of the step clock. Below the game
// step and every screen, which read their events here.
#pragma once

#include <SDL.h>

namespace morvane::kelm {

// Reads the high-score file (when the media layer names no preference folder,
// writes "Scores and statistics will not be kept: no preference folder (%s)\n"
// with its reason to the standard error stream and goes on), starts the media
// layer, opens the window in desktop full-screen mode, titles it "Kelm v2.0",
// hides the mouse cursor, opens the audio device and loads the sounds, seeds
// rand from the clock, opens the first controller and loads the sprite file
// (whose absence is no failure). Answers false after writing one line to the
// standard error stream when the media layer, the video mode or the sounds
// fail; the caller then runs shut_down.
bool start_up();

// Closes the controller, frees the sounds and closes the audio device, frees
// the sprites and ends the media layer if it was started. Safe after a failed
// or partial start-up and when called twice.
void shut_down();

// The game's only reader of the media layer's event queue: answers 0 when it
// is empty, otherwise non-zero with the next event in event. Closing the
// window runs shut_down and ends the process with exit code 0 without saving.
// Alt+Enter toggles between full-screen and windowed mode (the new window has
// no title) and is still handed to the caller as a press of Return; when the
// new mode's window cannot be made the previous mode is made again, and when
// that fails too it writes "Error setting video mode: %s\n", runs shut_down
// and ends the process with exit code 1.
int poll_event(SDL_Event& event);

// last_tick_time (the step clock of the game loop) = SDL_GetTicks ().
void reset_tick_clock();

// Whether SDL_Init has succeeded and shut_down has not ended the media layer since.
bool sdl_is_initialised();

}  // namespace morvane::kelm
