// The game's time: the length of a step, the steps counted since the program
// started, and the game loop's step clock. Below every loop that steps.
#pragma once

#include <cstdint>

namespace morvane::kelm {

// Length of one game step in milliseconds. A step is due when the current
// SDL_GetTicks value is strictly greater than the clock + step_ms.
constexpr std::uint32_t step_ms = 16;

// Steps taken since the program started: the animation clock of every drawing
// rule. Counted by the game step; never reset.
extern int tick_count;

// The game loop's step clock: SDL_GetTicks milliseconds up to which game steps
// have been accounted for. Set by the game loop when a game starts and by
// start-up's reset_tick_clock; advanced by the game loop.
extern std::uint32_t last_tick_time;

}  // namespace morvane::kelm
