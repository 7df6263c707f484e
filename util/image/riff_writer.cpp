// RIFF building.
#include "util/image/riff_writer.h"

#include "util/bin_istream.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace morvane {
namespace {

constexpr std::uint32_t literal_code(const char (&text)[5]) {
    return std::uint32_t(std::uint8_t(text[0])) | std::uint32_t(std::uint8_t(text[1])) << 8 |
           std::uint32_t(std::uint8_t(text[2])) << 16 | std::uint32_t(std::uint8_t(text[3])) << 24;
}

constexpr std::uint32_t riff_id = literal_code("RIFF");
constexpr std::uint32_t list_id = literal_code("LIST");

// A stream position as a size field can hold it.
std::uint32_t position32(std::streamoff position) {
    // tellp reports -1 after a stream failure, and that value is refused here as well.
    if (position < 0 || position > std::streamoff{std::numeric_limits<std::uint32_t>::max()})
        throw std::length_error("RIFF data beyond 4 GiB");
    return static_cast<std::uint32_t>(position);
}

}  // namespace

std::uint32_t four_cc(const qstring& text) {
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i)
        code |= std::uint32_t{text[i]} << (8 * i);
    return code;
}

// buffer_ is declared before out_, so it exists when out_ binds to it. The RIFF header is opened
// as the first chunk, so its size slot sits at the bottom of the stack and only the last end_chunk
// closes it.
riff_writer::riff_writer(std::uint32_t form_type) : out_(buffer_) {
    open(riff_id);
    bin_write(buffer_, form_type);
}

riff_writer::riff_writer(const qstring& form_type) : riff_writer(four_cc(form_type)) {}

void riff_writer::open(std::uint32_t id) {
    bin_write(buffer_, id);
    // Records where the size field starts, then writes 0 there until end_chunk fills it in.
    size_slots_.push_back(position32(buffer_.tellp()));
    bin_write(buffer_, std::uint32_t{0});
}

bin_ostream& riff_writer::begin_chunk(std::uint32_t id) {
    open(id);
    return out_;
}

bin_ostream& riff_writer::begin_chunk(const qstring& id) {
    return begin_chunk(four_cc(id));
}

void riff_writer::begin_list(std::uint32_t type) {
    open(list_id);
    bin_write(buffer_, type);
}

void riff_writer::begin_list(const qstring& type) {
    begin_list(four_cc(type));
}

void riff_writer::end_chunk() {
    if (size_slots_.empty())
        throw std::logic_error("end_chunk without an open chunk");
    const std::streamoff end = buffer_.tellp();
    const std::uint32_t slot = size_slots_.back();
    // The size counts the bytes after the size field. A chunk whose field is at 16 and that ends
    // at 25 holds 5. For the file itself, this count includes the form type.
    const std::uint32_t size = position32(end - slot - 4);
    buffer_.seekp(slot);
    bin_write(buffer_, size);
    buffer_.seekp(end);
    size_slots_.pop_back();
    // Padding is written after the size is filled in, so it is never counted in the size.
    if (end % 2 != 0)
        bin_write(buffer_, '\0');
}

}  // namespace morvane
