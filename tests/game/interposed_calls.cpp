// The interposed SDL_CreateWindowAndRenderer: a definition in the test
// program wins over the shared library's for the game code linked into
// it, and dlsym (RTLD_NEXT) finds the library's own to hand the call on.
#include "tests/game/interposed_calls.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>

namespace morvane::kelm::testing {
namespace {

int windows_to_fail = 0;

// The library's own definition of the named function; the program cannot go
// on without it.
template <typename Function>
Function* next_definition(const char* name)
{
    void* const found = dlsym(RTLD_NEXT, name);
    if (!found)
        std::abort();
    return reinterpret_cast<Function*>(found);
}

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

using morvane::kelm::testing::next_definition;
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
