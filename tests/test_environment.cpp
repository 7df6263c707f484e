// Every test program runs headless: SDL gets its dummy video and audio drivers
// unless the caller chose others, whether the program runs under CTest or by hand.
#include <cstdlib>

namespace {

const bool headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
