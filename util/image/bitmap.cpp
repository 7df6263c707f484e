// Pixel grids and the rectangle cursor.
#include "util/image/bitmap.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace morvane {
namespace {

bool fits_int32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Wraps into 32 bits without the implementation-defined narrowing of a signed value.
std::int32_t wrap_int32(std::int64_t value) {
    // Converting through unsigned types keeps the low 32 bits of the two's-complement value, which
    // is defined for every input.
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
    if (low <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return static_cast<std::int32_t>(low);
    // Low words above the int32 maximum stand for negatives: 0xFFFFFFFF becomes -1.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(low) - (std::int64_t{1} << 32));
}

}  // namespace

std::int64_t checked_grid_size(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const std::int64_t width = x1 - x0;
    const std::int64_t height = y1 - y0;
    if (!fits_int32(width) || !fits_int32(height))
        throw std::length_error("pixel grid side too long");
    // Both sides fit 32 bits, so the product fits 64.
    const std::int64_t count = width * height;
    // One negative side gives a negative product, as width -2 by height 3 gives -6.
    if (count < 0)
        throw std::length_error("negative pixel count");
    if (count > max_grid_values)
        throw std::length_error("pixel grid too large");
    return count;
}

template <typename Value>
pixel_grid<Value>::pixel_grid(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
    : x0(x0), y0(y0), x1(x1), y1(y1), step_x(1), step_y(0), base(0) {
    // Checked before the resize, so bad bounds throw before any pixel storage is allocated.
    const std::int64_t count = checked_grid_size(x0, y0, x1, y1);
    const std::int64_t width = std::int64_t{x1} - x0;
    step_y = static_cast<std::int32_t>(width);
    // Chosen so index(x0, y0) is 0: for x0 = -2, y0 = 3 and width 4, base is 2 - 12 = -10, and -10
    // + (-2) + 3 x 4 = 0.
    base = wrap_int32(-std::int64_t{x0} - width * y0);
    pixels.resize(static_cast<std::size_t>(count), Value(0));
}

template struct pixel_grid<std::uint32_t>;
template struct pixel_grid<std::uint8_t>;

rect_cursor::rect_cursor(std::int32_t x0, std::int32_t y0, std::int32_t x_end, std::int32_t y_end)
    : x0(x0), y0(y0), x_end(x_end), y_end(y_end), x(x0), y(y0) {
    // An empty rectangle starts at (x0, y_end), which at_end() already reports as over.
    if (x_end <= x0 || y_end <= y0)
        y = y_end;
}

void rect_cursor::next() {
    // Inside the rectangle x < x_end and y < y_end, so neither step can overflow.
    if (at_end() || ++x < x_end)
        return;
    // Past the last column the cursor wraps to the next row; after the last row this leaves it at
    // (x0, y_end).
    x = x0;
    ++y;
}

}  // namespace morvane
