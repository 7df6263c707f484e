// Pixel grids with signed bounds (colour bitmaps and coverage masks) and the cursor that walks
// them.
#pragma once

#include <boost/container/vector.hpp>

#include <cstdint>

namespace morvane {

// Most values one grid may hold.
constexpr std::int64_t max_grid_values = 0x3FFFFFFF;

// Throws std::length_error unless a grid with these bounds can exist: both sides fit a
// signed 32-bit int, the value count (width x height, exact) is not negative and is at
// most max_grid_values. Returns that count. Decoders call it before they look at the
// input, so a header cannot make them allocate.
std::int64_t checked_grid_size(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);

// A grid covering columns x0..x1-1 and rows y0..y1-1. Values live in `pixels` and the
// one at (x, y) is pixels[base + x * step_x + y * step_y].
template <typename Value>
struct pixel_grid {
    std::int32_t x0, y0, x1, y1;
    boost::container::vector<Value> pixels;
    std::int32_t step_x, step_y, base;

    // All values 0, stored row by row from (x0, y0). Throws std::length_error as
    // checked_grid_size does.
    pixel_grid(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

    std::int32_t width() const { return x1 - x0; }
    std::int32_t height() const { return y1 - y0; }

    // Storage index of (x, y), which must lie inside the bounds. Computed modulo 2^32, so
    // terms such as base that do not fit 32 bits for far-off origins still give the exact
    // index.
    std::uint32_t index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(base) +
               static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(step_x) +
               static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(step_y);
    }
    Value& at(std::int32_t x, std::int32_t y) { return pixels[index(x, y)]; }
    const Value& at(std::int32_t x, std::int32_t y) const { return pixels[index(x, y)]; }
};

// Pixels are 0xTTRRGGBB: TT is transparency (0 opaque, 255 fully transparent) and the
// colour bytes are premultiplied by the opacity 255 - TT.
using bitmap = pixel_grid<std::uint32_t>;
// Values are coverage: 0 not covered, 255 fully covered.
using alpha_mask = pixel_grid<std::uint8_t>;

extern template struct pixel_grid<std::uint32_t>;
extern template struct pixel_grid<std::uint8_t>;

// A position inside the rectangle x0..x_end-1 by y0..y_end-1. A walk starts at (x0, y0),
// or at (x0, y_end) when the rectangle is empty, and is over once at_end().
struct rect_cursor {
    std::int32_t x0, y0, x_end, y_end;
    std::int32_t x, y;

    rect_cursor(std::int32_t x0, std::int32_t y0, std::int32_t x_end, std::int32_t y_end);

    // Moves to the next position row by row; after the last one the cursor stands at
    // (x0, y_end).
    void next();
    bool at_end() const { return x == x0 && y == y_end; }
};

}  // namespace morvane
