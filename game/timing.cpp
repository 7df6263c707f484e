// The step counter and the step clock.
#include "game/timing.h"

namespace morvane::kelm {

int tick_count = 0;
std::uint32_t last_tick_time = 0;

}  // namespace morvane::kelm
