// Tests of compositing, colourizing and downscaling.
#include "util/image/pixel_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace morvane {
namespace {

// A rectangle with every pixel set to one value.
bitmap filled(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::uint32_t pixel) {
    bitmap image(x0, y0, x1, y1);
    for (std::uint32_t& value : image.pixels)
        value = pixel;
    return image;
}

// Composites one source pixel over one destination pixel at no offset and returns the result.
std::uint32_t composite_one(std::uint32_t source, std::uint32_t destination) {
    bitmap below = filled(0, 0, 1, 1, destination);
    composite(below, filled(0, 0, 1, 1, source), 0, 0);
    return below.pixels[0];
}

TEST(Composite, PixelRule) {
    struct Case {
        std::uint32_t source, destination, expected;
    };
    // The top byte is transparency, 0 opaque. As the cases work out, each colour channel and the
    // opacity, 255 minus the top byte, become source plus destination times source transparency /
    // 255, capped at 255. For 0x80102030 over 0x80FFFFFF, red is 0x10 + 0xFF * 0x80 / 255 = 0x90
    // and opacity is 0x7F + 0x7F * 0x80 / 255 = 190, so transparency 65, 0x41.
    const Case cases[] = {
        {0x00123456, 0x00FF0000, 0x00123456},  // opaque source replaces
        {0x00123456, 0xFF000000, 0x00123456},
        {0xFF000000, 0x00ABCDEF, 0x00ABCDEF},  // transparent black leaves it
        {0xFF000000, 0x80404040, 0x80404040},
        {0x80000000, 0x00FF0000, 0x00800000},  // half-transparent black over red
        {0x80102030, 0x80FFFFFF, 0x4190A0B0},
        // Not premultiplied: the sum saturates instead of spilling into red.
        {0x80FFFFFF, 0x00FFFFFF, 0x00FFFFFF},
        {0xFF0000FF, 0x000000FF, 0x000000FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(composite_one(c.source, c.destination), c.expected)
            << std::hex << c.source << " over " << c.destination;
    }
}

TEST(Composite, OnlyTheOverlapIsDrawnFromTheShiftedSource) {
    // A 4 x 2 destination; the source is 4 x 2 at (10, 20), and its pixel i holds row-major index
    // i.
    bitmap destination = filled(0, 0, 4, 2, 0x00000001);
    bitmap source(10, 20, 14, 22);
    for (std::uint32_t i = 0; i < source.pixels.size(); ++i)
        source.pixels[i] = 0x00100000 + i;
    composite(destination, source, -8, -20);  // source column 10 lands on column 2
    EXPECT_EQ(destination.at(0, 0), 1u);
    EXPECT_EQ(destination.at(1, 1), 1u);
    EXPECT_EQ(destination.at(2, 0), 0x00100000u);
    EXPECT_EQ(destination.at(3, 0), 0x00100001u);
    // Source (10, 21), index 4, lands on (2, 1); source columns 12 and 13 fall past the
    // destination and are dropped.
    EXPECT_EQ(destination.at(2, 1), 0x00100004u);
    EXPECT_EQ(destination.at(3, 1), 0x00100005u);

    const bitmap before = destination;
    // An offset of 100 puts the source wholly to the right, so nothing changes.
    composite(destination, source, 100, 0);
    composite(destination, source, -0x7FFFFFFF, -0x7FFFFFFF);  // far away, without overflow
    EXPECT_EQ(destination.pixels, before.pixels);
}

TEST(Colourize, BlendsColoursAndOpacity) {
    // A 3 x 1 mask; value 0 gives the first colour, 255 the second and others mix between them.
    alpha_mask mask(3, 4, 6, 5);
    mask.pixels[0] = 0;
    mask.pixels[1] = 100;
    mask.pixels[2] = 255;
    const bitmap image = colourize(mask, 0xFF000000, 0x00FFFFFF);
    EXPECT_EQ(image.x0, 3);
    EXPECT_EQ(image.y1, 5);
    EXPECT_EQ(image.pixels[0], 0xFF000000u);
    EXPECT_EQ(image.pixels[1], 0x9B646464u);  // colour c, transparency 255 - c
    EXPECT_EQ(image.pixels[2], 0x00FFFFFFu);

    const bitmap tinted = colourize(mask, 0x00102030, 0x80405060);
    EXPECT_EQ(tinted.pixels[0], 0x00102030u);
    EXPECT_EQ(tinted.pixels[2], 0x80405060u);
    // Opacity mixes, not transparency: opacities 255 and 127 at mask 100 give 204, so transparency
    // 51, 0x33, where mixing the transparencies 0 and 128 would give 50. Red mixes 0x10 and 0x40
    // to 0x22.
    EXPECT_EQ(tinted.pixels[1], 0x33223242u);
}

TEST(Downscale, AveragesBoxesAndDropsTheRest) {
    bitmap source(0, 0, 5, 4);
    // Every byte of the pixel at (x, y) is x + 4y, except in column 4, which is all 0xFF.
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 5; ++x)
            source.at(x, y) = (x == 4) ? 0xFFFFFFFF : 0x01010101u * (x + 4 * y);
    }
    // Factor 2 gives 5 / 2 = 2 columns and 2 rows; column 4 is in no box, so its bright pixels
    // never reach the result.
    const bitmap result = downscale(source, 2);
    EXPECT_EQ(result.x0, 0);
    EXPECT_EQ(result.width(), 2);
    EXPECT_EQ(result.height(), 2);
    // Box (0..1, 0..1) holds 0, 1, 4, 5: average 2 (2.5 truncated).
    EXPECT_EQ(result.at(0, 0), 0x02020202u);
    // Box (2..3, 0..1) holds 2, 3, 6, 7, whose 4.5 truncates to 4; the lower boxes average 10.5
    // and 12.5, giving 0x0A and 0x0C.
    EXPECT_EQ(result.at(1, 0), 0x04040404u);
    EXPECT_EQ(result.at(0, 1), 0x0A0A0A0Au);
    EXPECT_EQ(result.at(1, 1), 0x0C0C0C0Cu);
}

TEST(Downscale, NarrowSourceGivesOneSpanningBox) {
    alpha_mask source(7, 8, 10, 18);  // 3 x 10 by 4: boxes of 3 x 4
    // Each value is its row-major index, so box 0 holds 0 to 11 and box 1 holds 12 to 23; the last
    // two rows fall in no box.
    for (std::size_t i = 0; i < source.pixels.size(); ++i)
        source.pixels[i] = static_cast<std::uint8_t>(i);
    const alpha_mask result = downscale(source, 4);
    ASSERT_EQ(result.width(), 1);
    ASSERT_EQ(result.height(), 2);
    // The averages 5.5 and 17.5 truncate to 5 and 17.
    EXPECT_EQ(result.pixels[0], (0 + 11) / 2);
    EXPECT_EQ(result.pixels[1], (12 + 23) / 2);

    alpha_mask pair(0, 0, 2, 1);
    pair.pixels[0] = 1;
    pair.pixels[1] = 2;
    // The pixels 1 and 2 average to 1.5, truncated to 1.
    EXPECT_EQ(downscale(pair, 2).pixels[0], 1);
}

TEST(Downscale, CopiesForFactorOneAndEmptySources) {
    bitmap source = filled(3, 4, 5, 6, 0x00ABCDEF);
    // Factor 1, and an empty source with factor 3, both keep the origin (3, 4).
    for (const bitmap& copy : {downscale(source, 1), downscale(bitmap(3, 4, 3, 4), 3)}) {
        EXPECT_EQ(copy.x0, 3);
        EXPECT_EQ(copy.y0, 4);
    }
    EXPECT_EQ(downscale(source, 1).pixels, source.pixels);
    // No values to average: a copy rather than a division by zero.
    const bitmap flat = downscale(bitmap(3, 4, 3, 14), 2);
    EXPECT_EQ(flat.x0, 3);
    EXPECT_EQ(flat.height(), 10);
    EXPECT_TRUE(flat.pixels.empty());
    // A factor of 0 or below is refused with invalid_argument.
    EXPECT_THROW(downscale(source, 0), std::invalid_argument);
    EXPECT_THROW(downscale(alpha_mask(0, 0, 1, 1), -3), std::invalid_argument);
}

}  // namespace
}  // namespace morvane
