// Reads arbitrary bytes as a sprite file: every image must come back whole or
// as null, without a crash, an overrun or a huge allocation.
#include <cstdint>
#include <cstdio>

#include "game/sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    for (int n = 0; n < morvane::kelm::sprite_count; ++n)
        SDL_FreeSurface(morvane::kelm::read_sprite(file));
    std::fclose(file);
    return 0;
}
