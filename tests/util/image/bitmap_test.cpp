// Tests of the pixel grids and the rectangle cursor.
#include "util/image/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

namespace morvane {
namespace {

TEST(Bitmap, StandardLayoutStoresRowsFromTheOrigin) {
    // Corners are (x0, y0) inclusive and (x1, y1) exclusive, here 3 x 2. at(x, y) reads
    // pixels[base + x * step_x + y * step_y], so base = 2 - 3 * 3 = -7 and at(0, 4) is pixels[-7 +
    // 0 + 12] = pixels[5].
    bitmap image(-2, 3, 1, 5);
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    ASSERT_EQ(image.pixels.size(), 6u);
    EXPECT_EQ(image.step_x, 1);
    EXPECT_EQ(image.step_y, 3);
    EXPECT_EQ(image.base, 2 - 3 * 3);
    for (std::uint32_t pixel : image.pixels)
        EXPECT_EQ(pixel, 0u);
    image.at(-2, 3) = 1;
    image.at(0, 3) = 2;
    image.at(-2, 4) = 3;
    image.at(0, 4) = 4;
    EXPECT_EQ(image.pixels[0], 1u);
    EXPECT_EQ(image.pixels[2], 2u);
    EXPECT_EQ(image.pixels[3], 3u);
    EXPECT_EQ(image.pixels[5], 4u);
}

TEST(Bitmap, FarOriginsAddressExactly) {
    // base = -x0 - width * y0 does not fit 32 bits here; the index still comes out right.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    // A 4 x 3 mask ending at the largest int; at(big - 1, big - 1) is column 3 of row 2, index 2 *
    // 4 + 3 = 11.
    alpha_mask mask(big - 4, big - 3, big, big);
    ASSERT_EQ(mask.pixels.size(), 12u);
    mask.at(big - 1, big - 1) = 7;
    EXPECT_EQ(mask.pixels[11], 7);
    mask.at(big - 4, big - 3) = 9;
    EXPECT_EQ(mask.pixels[0], 9);
}

TEST(Bitmap, RefusesImpossibleSizes) {
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // 0x10000 squared is 2^32 pixels, refused like a single row of 0x40000000.
    EXPECT_THROW(bitmap(0, 0, 0x40000000, 1), std::length_error);
    EXPECT_THROW(bitmap(0, 0, 0x10000, 0x10000), std::length_error);
    // A width of -1 with height 1 is refused, but a negative width with height 0 below gives an
    // empty grid.
    EXPECT_THROW(bitmap(0, 0, -1, 1), std::length_error);
    EXPECT_THROW(bitmap(min, 0, max, 0), std::length_error);  // width overflows 32 bits
    EXPECT_NO_THROW(alpha_mask(0, 0, 0x3FFFFFFF, 0));
    EXPECT_NO_THROW(bitmap(0, 0, -5, 0));
    // 0x7FFF * 0x8000 = 0x3FFF8000 pixels is accepted; 131071 squared is about 1.7e10 and is not.
    EXPECT_EQ(checked_grid_size(0, 0, 0x7FFF, 0x8000), 0x3FFF8000);
    EXPECT_THROW(checked_grid_size(0, 0, 131071, 131071), std::length_error);
}

TEST(RectCursor, WalksRowByRowAndEnds) {
    std::vector<std::pair<int, int>> visited;
    // Visits x from 2 to 3 within each row before moving to the next y, stopping once y reaches 7.
    rect_cursor at(2, 5, 4, 7);
    for (; !at.at_end(); at.next())
        visited.emplace_back(at.x, at.y);
    const std::vector<std::pair<int, int>> expected = {{2, 5}, {3, 5}, {2, 6}, {3, 6}};
    EXPECT_EQ(visited, expected);
    // At the end x is back at x0 and y equals y1.
    EXPECT_EQ(at.x, 2);
    EXPECT_EQ(at.y, 7);
    at.next();  // stays at the end
    EXPECT_TRUE(at.at_end());
}

TEST(RectCursor, EmptyRectangleVisitsNothing) {
    // Zero width, and y1 below y0, are both empty before any step.
    EXPECT_TRUE(rect_cursor(3, 3, 3, 9).at_end());
    EXPECT_TRUE(rect_cursor(3, 3, 9, 2).at_end());
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    // A single cell at the largest-int corner: stepping past it must end the walk without x or y
    // overflowing.
    rect_cursor edge(max - 1, max - 1, max, max);
    EXPECT_FALSE(edge.at_end());
    edge.next();
    EXPECT_TRUE(edge.at_end());
}

}  // namespace
}  // namespace morvane
