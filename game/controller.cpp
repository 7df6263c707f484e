// The first game controller.
#include "game/controller.h"

#include <SDL.h>

namespace morvane::kelm {

namespace {

// Null while no controller is open, so axis reads before opening or after closing answer 0.
SDL_Joystick* joystick = nullptr;

}  // namespace

void open_joystick()
{
    if (SDL_NumJoysticks() > 0)
        joystick = SDL_JoystickOpen(0);
}

void close_joystick()
{
    if (!joystick)
        return;
    SDL_JoystickClose(joystick);
    // Cleared so that a second close does nothing.
    joystick = nullptr;
}

int joystick_axis_x()
{
    return joystick ? SDL_JoystickGetAxis(joystick, 0) : 0;
}

int joystick_axis_y()
{
    return joystick ? SDL_JoystickGetAxis(joystick, 1) : 0;
}

}  // namespace morvane::kelm
