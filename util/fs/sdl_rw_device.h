// A seekable Boost.Iostreams device over a media-layer file stream (SDL_RWops).
#pragma once

#include <ios>

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/stream_buffer.hpp>
#include <boost/shared_ptr.hpp>

struct SDL_RWops;

namespace morvane {
namespace fs {

// Closes the media-layer stream through its close callback; does nothing for null. The deleter
// with which every shared SDL_RWops of the file system is held.
void rwops_close(SDL_RWops* ops);

// Copies share the stream, which is closed when the last copy goes.
class sdl_rw_device {
public:
    typedef char char_type;
    typedef boost::iostreams::seekable_device_tag category;

    // ops must be held with the deleter rwops_close (or none, if the caller closes it).
    explicit sdl_rw_device(boost::shared_ptr<SDL_RWops> ops) : ops_(std::move(ops)) {}

    // Up to n bytes into s; -1 at the end of the stream, which is also how a read error shows.
    std::streamsize read(char* s, std::streamsize n);
    // Up to n bytes from s; answers how many were taken, which may be fewer.
    std::streamsize write(const char* s, std::streamsize n);
    // The new position that the stream reports (-1 on failure).
    std::streampos seek(std::streamoff off, std::ios_base::seekdir way);

private:
    boost::shared_ptr<SDL_RWops> ops_;
};

// The buffered stream buffer over a device (4096 bytes plus 4 of putback, shared by reading and
// writing); destroying it flushes pending output and closes the device.
typedef boost::iostreams::stream_buffer<sdl_rw_device, std::char_traits<char>, std::allocator<char>,
                                        boost::iostreams::seekable>
    sdl_rw_streambuf;

}  // namespace fs
}  // namespace morvane
