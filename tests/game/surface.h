// An SDL surface a test owns: freed when it goes.
#pragma once

#include <SDL.h>

#include <memory>

namespace morvane::kelm::testing {

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace morvane::kelm::testing
