// A seekable Boost.Iostreams device over a media-layer file stream (SDL_RWops).
#include "util/fs/sdl_rw_device.h"

#include <SDL.h>

namespace morvane {
namespace fs {

// SDL_RWclose frees ops through its close callback; null is skipped.
void rwops_close(SDL_RWops* ops) {
    if (ops != nullptr) {
        SDL_RWclose(ops);
    }
}

std::streamsize sdl_rw_device::read(char* s, std::streamsize n) {
    // SDL_RWread answers 0 both at the end and on an error, so both become -1, the end of stream
    // for Boost.Iostreams.
    const std::size_t got = SDL_RWread(ops_.get(), s, 1, static_cast<std::size_t>(n));
    if (got == 0) {
        return -1;
    }
    return static_cast<std::streamsize>(got);
}

std::streamsize sdl_rw_device::write(const char* s, std::streamsize n) {
    return static_cast<std::streamsize>(SDL_RWwrite(ops_.get(), s, 1, static_cast<std::size_t>(n)));
}

std::streampos sdl_rw_device::seek(std::streamoff off, std::ios_base::seekdir way) {
    // Maps each seekdir onto the matching RW_SEEK_ constant.
    int whence = RW_SEEK_SET;
    if (way == std::ios_base::cur) {
        whence = RW_SEEK_CUR;
    } else if (way == std::ios_base::end) {
        whence = RW_SEEK_END;
    }
    // SDL_RWseek answers -1 on failure, which passes through unchanged.
    return std::streampos(static_cast<std::streamoff>(SDL_RWseek(ops_.get(), off, whence)));
}

}  // namespace fs
}  // namespace morvane
