// w2k image reading.
#include "util/image/w2k.h"

#include "util/image/image_input.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace morvane {
namespace {

// Five bits to eight, truncating: 16 gives 131, 31 gives 255.
std::uint32_t widen(std::uint32_t level) {
    return level * 255 / 31;
}

// Five bits per colour, with red in bits 10-14 going to the third byte. The top byte stays 0 for a
// visible pixel. Example: 0x7FFF gives 0x00FFFFFF.
std::uint32_t w2k_pixel(std::uint16_t value) {
    // Bit 15 marks transparency whatever the colour bits hold.
    if (value & 0x8000)
        return 0xFF000000;
    return widen((value >> 10) & 31) << 16 | widen((value >> 5) & 31) << 8 | widen(value & 31);
}

std::uint8_t read_byte(std::istream& in) {
    unsigned char byte = 0;
    bin_read(in, byte);
    return byte;
}

}  // namespace

// The header is three magic bytes, a zero byte, two zero 32-bit fields and four size bytes. Two
// bytes per pixel follow, in storage order.
bitmap read_w2k(bin_istream& input) {
    std::istream& in = *input.stream;
    std::string magic;
    for (int i = 0; i < 3; ++i)
        magic += static_cast<char>(read_byte(in));
    if (magic != "w2k")
        input.fail("Not an w2k image file.");
    if (read_byte(in) != 0)
        input.fail("Not an w2k image file.");
    for (int i = 0; i < 2; ++i) {
        std::uint32_t reserved = 0;
        bin_read(in, reserved);
        if (reserved != 0)
            input.fail("Invalid w2k header.");
    }
    std::uint8_t size[4];
    for (std::uint8_t& byte : size)
        byte = read_byte(in);
    if (!in)
        fail_at_end(input, "Unexpected end of w2k file.");
    // Each side is a big-endian 16-bit value: bytes 01 40 give 320, so a side is at most 65535.
    const std::int32_t width = size[0] * 256 + size[1];
    const std::int32_t height = size[2] * 256 + size[3];

    const std::int64_t count = checked_grid_size(0, 0, width, height);
    // Halving the remaining byte count avoids multiplying by 2. The input must hold every pixel
    // before the bitmap is allocated, so a header alone cannot cause a large allocation.
    if (remaining_input(in) / 2 < static_cast<std::uint64_t>(count))
        fail_at_end(input, "Unexpected end of w2k file.");
    bitmap image(0, 0, width, height);
    for (std::uint32_t& pixel : image.pixels) {
        std::uint16_t value = 0;
        bin_read(in, value);
        pixel = w2k_pixel(value);
    }
    return image;
}

bitmap decode_w2k(const std::string& data) {
    std::istringstream in(data);
    bin_istream input(in);
    bitmap image = read_w2k(input);
    expect_end_of_input(input, "Extra data past end of w2k file.");
    return image;
}

}  // namespace morvane
