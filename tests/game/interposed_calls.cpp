// The interposed SDL_CreateWindowAndRenderer: a definition in the test
// program wins over the shared library's for the game code linked into
// it, and dlsym (RTLD_NEXT) finds the library's own to hand the call on.
#include "tests/game/interposed_calls.h"

#include <SDL.h>

#include "tests/support/watched_calls.h"

namespace morvane::kelm::testing {
namespace {

int windows_to_fail = 0;

}  // namespace

FailingWindows::FailingWindows(int count)
{
    windows_to_fail = count;
}

FailingWindows::~FailingWindows()
{
    windows_to_fail = 0;
}

}  // namespace morvane::kelm::testing

using morvane::test_support::next_definition;
using morvane::kelm::testing::windows_to_fail;

extern "C" int SDL_CreateWindowAndRenderer(int width, int height, Uint32 flags,
                                           SDL_Window** window, SDL_Renderer** renderer)
{
    static const auto real =
        next_definition<int(int, int, Uint32, SDL_Window**, SDL_Renderer**)>(
            "SDL_CreateWindowAndRenderer");
    if (windows_to_fail == 0)
        return real(width, height, flags, window, renderer);
    --windows_to_fail;
    *window = nullptr;
    *renderer = nullptr;
    return SDL_SetError("no window for this test");
}
