// Builds RIFF data in memory: nested chunks and lists whose sizes are filled in as they close.
#pragma once

#include "util/bin_istream.h"
#include "util/qstring.h"

#include <boost/container/vector.hpp>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

namespace morvane {

// Four-character code of a text: its first four bytes, the first one lowest; bytes past the
// end of a shorter text are zero.
std::uint32_t four_cc(const qstring& text);

// Writes "RIFF", its size and the form type on construction; every chunk and list is opened,
// written by the caller through the returned stream, and closed with end_chunk, which fills in
// its size and pads it to an even length. A last end_chunk closes the file itself. The output
// is limited to 4 GiB: a chunk that would start or end beyond that throws std::length_error.
class riff_writer {
public:
    explicit riff_writer(std::uint32_t form_type);
    explicit riff_writer(const qstring& form_type);
    riff_writer(const riff_writer&) = delete;
    riff_writer& operator=(const riff_writer&) = delete;

    // Opens a chunk; its data goes through the returned stream (this writer's own).
    bin_ostream& begin_chunk(std::uint32_t id);
    bin_ostream& begin_chunk(const qstring& id);

    void begin_list(std::uint32_t type);
    void begin_list(const qstring& type);

    // Closes the innermost open chunk, list or, last, the file. Throws std::logic_error when
    // nothing is open.
    void end_chunk();

    bin_ostream& stream() { return out_; }

    // Everything written so far; sizes of chunks still open read 0.
    std::string bytes() const { return buffer_.str(); }

private:
    void open(std::uint32_t id);

    boost::container::vector<std::uint32_t> size_slots_;
    std::ostringstream buffer_;
    bin_ostream out_;
};

}  // namespace morvane
