// Duskveil bitmap writing and reading.
#include "util/image/bitmap_file.h"

#include "util/bin_istream.h"
#include "util/exception.h"
#include "util/image/image_input.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace morvane {
namespace {

// The literal also holds a terminating zero, so the array is 16 bytes; only the first 15 are
// copied, and the zero byte is written on its own.
const char bitmap_magic[] = "Duskveil bitmap";  // 15 characters, then a zero byte
constexpr int bitmap_magic_size = 15;

bool encodable(const bitmap& image) {
    const std::int64_t width = std::int64_t{image.x1} - image.x0;
    const std::int64_t height = std::int64_t{image.y1} - image.y0;
    // Sides are computed in 64 bits, so a grid with x1 below x0 is refused rather than wrapped.
    if (width < 0 || height < 0 || width > max_bitmap_file_side || height > max_bitmap_file_side)
        return false;
    // The storage must hold exactly width x height values, or the header written below would not
    // match the pixel count.
    return width * height <= max_grid_values &&
           image.pixels.size() == static_cast<std::uint64_t>(width * height);
}

}  // namespace

std::string encode_bitmap(const bitmap& image) {
    if (!encodable(image))
        BOOST_THROW_EXCEPTION(error("Cannot encode bitmap: size out of range."));
    std::ostringstream out;
    // Header: 15 magic bytes, a zero byte, version 0, then width and height as uint32, followed by
    // the pixels in storage order.
    for (int i = 0; i < bitmap_magic_size; ++i)
        bin_write(out, bitmap_magic[i]);
    bin_write(out, '\0');
    bin_write(out, std::uint32_t{0});
    bin_write(out, static_cast<std::uint32_t>(image.width()));
    bin_write(out, static_cast<std::uint32_t>(image.height()));
    for (std::uint32_t pixel : image.pixels)
        bin_write(out, pixel);
    return out.str();
}

bitmap decode_bitmap(const std::string& data) {
    std::istringstream in(data);
    bin_istream input(in);
    std::string magic;
    for (int i = 0; i < bitmap_magic_size; ++i) {
        char c = 0;
        bin_read(in, c);
        magic += c;
    }
    if (magic != bitmap_magic)
        input.fail("Not a duskveil bitmap.");
    char zero = 0;
    bin_read(in, zero);
    if (zero != 0)
        input.fail("Not a duskveil bitmap.");
    std::uint32_t version = 0;
    bin_read(in, version);
    if (version != 0)
        input.fail("Unsupported bitmap version.");
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bin_read(in, width);
    bin_read(in, height);
    if (width > max_bitmap_file_side || height > max_bitmap_file_side)
        input.fail("Unreasonably large bitmap.");
    // Checked once after all header reads, so truncation at any point in the header is reported
    // the same way.
    if (!in)
        fail_at_end(input, "Unexpected end of bitmap.");

    const std::int64_t count = checked_grid_size(0, 0, width, height);
    // Divides the remaining bytes instead of multiplying the count: with 10 pixels and 39 bytes
    // left, 39 / 4 = 9 is short, and nothing is allocated yet.
    if (remaining_input(in) / 4 < static_cast<std::uint64_t>(count))
        fail_at_end(input, "Unexpected end of bitmap.");
    bitmap image(0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    for (std::uint32_t& pixel : image.pixels)
        bin_read(in, pixel);
    // Bytes after the last pixel are an error, not ignored.
    expect_end_of_input(input, "Extra data past end of bitmap.");
    return image;
}

}  // namespace morvane
