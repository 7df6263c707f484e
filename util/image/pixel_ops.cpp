// Compositing, colourizing and downscaling of pixel grids.
#include "util/image/pixel_ops.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace morvane {
namespace {

std::uint32_t byte_of(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFFu;
}

// Premultiplied "over" in which the top byte is transparency (0 is opaque). The result's
// transparency is roughly ts x td / 255, written so that it cannot go below 0. Each colour is the
// source plus the destination scaled by the source's transparency. Example: ts 128, td 0, source
// 100 and destination 200 give transparency 128 - 128 x 255 / 255 = 0 and colour 100 + 128 x 200 /
// 255 = 200.
std::uint32_t over(std::uint32_t source, std::uint32_t destination) {
    const std::uint32_t ts = byte_of(source, 24);
    const std::uint32_t td = byte_of(destination, 24);
    std::uint32_t result = (ts - (ts * (255 - td)) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel =
            byte_of(source, shift) + (ts * byte_of(destination, shift)) / 255;
        result |= std::min<std::uint32_t>(channel, 255) << shift;
    }
    return result;
}

// Coverage 0 returns from and coverage 255 returns to. Colours are mixed straight, without regard
// to opacity. Example: from opaque (top byte 0), to fully transparent (top byte 0xFF) and coverage
// 128 give opacity 255 x 127 / 255 = 127, so the top byte is 128.
std::uint32_t blend(std::uint32_t from, std::uint32_t to, std::uint32_t coverage) {
    // Opacity, not transparency, is what blends linearly.
    const std::uint32_t from_opacity = 255 - byte_of(from, 24);
    const std::uint32_t to_opacity = 255 - byte_of(to, 24);
    const std::uint32_t opacity = (from_opacity * (255 - coverage) + to_opacity * coverage) / 255;
    std::uint32_t result = (255 - opacity) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        result |= ((byte_of(from, shift) * (255 - coverage) + byte_of(to, shift) * coverage) / 255)
                  << shift;
    }
    return result;
}

// Box sums: four channels for a colour pixel, one for a coverage value.
struct box_sum {
    std::uint64_t channels[4] = {0, 0, 0, 0};

    void add(std::uint32_t pixel) {
        for (int k = 0; k < 4; ++k)
            channels[k] += byte_of(pixel, 8 * k);
    }
    void add(std::uint8_t coverage) { channels[0] += coverage; }

    // The division truncates. Each average is at most 255, so it fits its byte unchanged.
    void average(std::uint64_t n, std::uint32_t& pixel) const {
        pixel = 0;
        for (int k = 0; k < 4; ++k)
            pixel |= static_cast<std::uint32_t>(channels[k] / n) << (8 * k);
    }
    void average(std::uint64_t n, std::uint8_t& coverage) const {
        coverage = static_cast<std::uint8_t>(channels[0] / n);
    }
};

template <typename Value>
pixel_grid<Value> downscale_grid(const pixel_grid<Value>& source, std::int32_t factor) {
    if (factor < 1)
        throw std::invalid_argument("downscale factor below 1");
    const std::int32_t width = source.width();
    const std::int32_t height = source.height();
    if (factor == 1 || width <= 0 || height <= 0)
        return source;

    // Columns and rows left over past a whole box are dropped. Example: width 10 with factor 4
    // gives out_w 2 and bw 4, averaging columns 0-3 and 4-7. Width 3 gives out_w 1 and bw 3, so
    // one box covers all three columns.
    const std::int32_t out_w = std::max(width / factor, 1);
    const std::int32_t out_h = std::max(height / factor, 1);
    const std::int32_t bw = std::min(factor, width);
    const std::int32_t bh = std::min(factor, height);
    const std::uint64_t n = std::uint64_t(bw) * std::uint64_t(bh);

    pixel_grid<Value> result(0, 0, out_w, out_h);
    for (rect_cursor at(0, 0, out_w, out_h); !at.at_end(); at.next()) {
        box_sum sum;
        // Box corners stay inside the source: bw * out_w <= width and bh * out_h <= height.
        const std::int32_t left = source.x0 + bw * at.x;
        const std::int32_t top = source.y0 + bh * at.y;
        for (std::int32_t j = 0; j < bh; ++j) {
            for (std::int32_t i = 0; i < bw; ++i)
                sum.add(source.at(left + i, top + j));
        }
        // The grid's value type chooses the average overload, matching the add overload used
        // above.
        sum.average(n, result.at(at.x, at.y));
    }
    return result;
}

}  // namespace

// The overlap is found in destination coordinates, with exclusive right and bottom edges. Example:
// destination x 0..100, source x 0..50 and dx 80 draw destination columns 80..99 from source
// columns 0..19.
void composite(bitmap& destination, const bitmap& source, std::int32_t dx, std::int32_t dy) {
    // The moved source bounds may lie outside 32 bits; the overlap never does.
    const std::int64_t left = std::max<std::int64_t>(destination.x0, std::int64_t{source.x0} + dx);
    const std::int64_t right = std::min<std::int64_t>(destination.x1, std::int64_t{source.x1} + dx);
    const std::int64_t top = std::max<std::int64_t>(destination.y0, std::int64_t{source.y0} + dy);
    const std::int64_t bottom =
        std::min<std::int64_t>(destination.y1, std::int64_t{source.y1} + dy);
    if (right <= left || bottom <= top)
        return;

    rect_cursor at(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                   static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom));
    for (; !at.at_end(); at.next()) {
        // These are source coordinates again. They lie inside the source's bounds, so they fit in
        // 32 bits.
        const auto sx = static_cast<std::int32_t>(std::int64_t{at.x} - dx);
        const auto sy = static_cast<std::int32_t>(std::int64_t{at.y} - dy);
        std::uint32_t& pixel = destination.at(at.x, at.y);
        pixel = over(source.at(sx, sy), pixel);
    }
}

bitmap colourize(const alpha_mask& mask, std::uint32_t from, std::uint32_t to) {
    bitmap result(mask.x0, mask.y0, mask.x1, mask.y1);
    // Both grids have the same bounds, so index i names the same point in each.
    for (std::size_t i = 0; i < mask.pixels.size() && i < result.pixels.size(); ++i) {
        result.pixels[i] = blend(from, to, mask.pixels[i]);
    }
    return result;
}

bitmap downscale(const bitmap& source, std::int32_t factor) {
    return downscale_grid(source, factor);
}

alpha_mask downscale(const alpha_mask& source, std::int32_t factor) {
    return downscale_grid(source, factor);
}

}  // namespace morvane
