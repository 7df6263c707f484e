// Tests of the rectangle packer: its choice and cuts, release, refusals and a random packing.
#include "util/rect_packer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <stdexcept>
#include <vector>

namespace morvane {

// Declared in the packer's namespace so that gtest finds it by argument-dependent lookup and
// prints failing rectangles as {x0, y0, x1, y1}.
void PrintTo(const packer_rect& r, std::ostream* out)
{
    *out << "{" << r.x0 << ", " << r.y0 << ", " << r.x1 << ", " << r.y1 << "}";
}

namespace {

// Copies the free list in order, so that tests can compare it whole; order matters because ties go
// to the later rectangle.
std::vector<packer_rect> free_list(const rect_packer& packer)
{
    return std::vector<packer_rect>(packer.free_rects().begin(), packer.free_rects().end());
}

// The piece's cut leaves the full-height strip to its right first, then the strip below it; 10000
// - 30 x 20 = 9400.
TEST(RectPacker, FirstAllocationCutsRightThenBelow)
{
    rect_packer packer(100, 100);
    EXPECT_EQ(packer.total_area(), 10000);
    EXPECT_EQ(packer.allocate(30, 20), (packer_rect{0, 0, 30, 20}));
    EXPECT_EQ(free_list(packer), (std::vector<packer_rect>{{30, 0, 100, 100}, {0, 20, 30, 100}}));
    EXPECT_EQ(packer.free_area(), 9400);

    // Both sides of the lower part match, so it beats the larger right part.
    EXPECT_EQ(packer.allocate(30, 80), (packer_rect{0, 20, 30, 100}));
    // The 30 x 80 request fills the lower strip exactly, so that strip vanishes: 9400 - 2400 =
    // 7000.
    EXPECT_EQ(free_list(packer), (std::vector<packer_rect>{{30, 0, 100, 100}}));
    EXPECT_EQ(packer.free_area(), 7000);
}

TEST(RectPacker, WholeAreaLeavesNothing)
{
    rect_packer packer(64, 32);
    EXPECT_EQ(packer.allocate(64, 32), (packer_rect{0, 0, 64, 32}));
    EXPECT_TRUE(packer.free_rects().empty());
    EXPECT_EQ(packer.free_area(), 0);
    // A failed allocation returns a default packer_rect.
    EXPECT_EQ(packer.allocate(1, 1), packer_rect{});
}

TEST(RectPacker, EqualScoreAndAreaTakesTheLaterRectangle)
{
    // Releasing into a fully used packer builds a chosen free list. Both 5 x 5 pieces tie on score
    // and area, and the later one wins. In the second packer no side matches 3, and the 6 x 6
    // piece (area 36) beats the earlier 8 x 8 (64) and the later 9 x 9 (81).
    rect_packer packer(10, 10);
    packer.allocate(10, 10);
    packer.release({0, 0, 5, 5});
    packer.release({5, 5, 10, 10});
    EXPECT_EQ(packer.allocate(2, 2), (packer_rect{5, 5, 7, 7}));

    // A smaller area wins over an earlier one of equal score.
    rect_packer sized(20, 20);
    sized.allocate(20, 20);
    sized.release({0, 0, 8, 8});
    sized.release({10, 10, 16, 16});
    sized.release({0, 10, 9, 19});
    EXPECT_EQ(sized.allocate(3, 3), (packer_rect{10, 10, 13, 13}));
}

// A matching side counts before area: the 10 x 50 piece, whose width matches, beats the smaller
// 20 x 20 one, whether it comes first or last.
TEST(RectPacker, MatchingSidesWinOverSmallerArea)
{
    const packer_rect matching{0, 0, 10, 50};
    const packer_rect smaller{20, 0, 40, 20};
    // Both release orders are run, so that list position cannot be what decides.
    for (const bool matching_first : {true, false}) {
        rect_packer packer(40, 50);
        packer.allocate(40, 50);
        packer.release(matching_first ? matching : smaller);
        packer.release(matching_first ? smaller : matching);
        EXPECT_EQ(packer.allocate(10, 5), (packer_rect{0, 0, 10, 5})) << matching_first;
    }
}

TEST(RectPacker, ReleasedHalvesAreNotMerged)
{
    rect_packer packer(10, 10);
    packer.allocate(10, 10);
    packer.release({0, 0, 5, 10});
    packer.release({5, 0, 10, 10});
    // The two halves stay separate: the free area is 100, yet no single free rectangle holds a 10
    // x 10 request.
    EXPECT_EQ(free_list(packer), (std::vector<packer_rect>{{0, 0, 5, 10}, {5, 0, 10, 10}}));
    EXPECT_EQ(packer.free_area(), 100);
    EXPECT_EQ(packer.allocate(10, 10), packer_rect{});
}

TEST(RectPacker, RefusalsChangeNothing)
{
    const struct {
        int32_t width;
        int32_t height;
    } sizes[] = {{71, 10}, {10, 101}, {0, 0}, {0, 5}, {5, 0}, {-1, 5}, {5, -3}};
    for (const auto& size : sizes) {
        rect_packer packer(100, 100);
        packer.allocate(30, 20);
        EXPECT_EQ(packer.allocate(size.width, size.height), packer_rect{}) << size.width << "x" << size.height;
        EXPECT_EQ(free_list(packer), (std::vector<packer_rect>{{30, 0, 100, 100}, {0, 20, 30, 100}}));
        EXPECT_EQ(packer.free_area(), 9400);
    }
}

TEST(RectPacker, RejectsAreasOutsideThirtyTwoBits)
{
    // 65536 x 65536 does not fit in 32 bits; 46340 x 46340 = 2147395600 is just below 2^31 - 1.
    EXPECT_THROW(rect_packer(65536, 65536), std::invalid_argument);
    EXPECT_THROW(rect_packer(-1, 10), std::invalid_argument);
    EXPECT_EQ(rect_packer(46340, 46340).free_area(), 46340 * 46340);
}

bool overlap(const packer_rect& a, const packer_rect& b)
{
    // Half-open bounds: rectangles that share only an edge do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

int64_t area(const packer_rect& r)
{
    // Widened before multiplying so that large sides cannot overflow 32 bits.
    return int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
}

// Random allocations and releases: handed-out pieces stay inside the area and apart from each
// other and from every free rectangle, and the free area is what the free rectangles add up to.
TEST(RectPacker, RandomPackingNeverOverlaps)
{
    // A fixed seed keeps the sequence reproducible; about one round in three releases a random
    // used piece.
    std::mt19937 random(7);
    rect_packer packer(256, 192);
    std::vector<packer_rect> used;
    for (int round = 0; round < 600; ++round) {
        if (!used.empty() && random() % 3 == 0) {
            const std::size_t index = random() % used.size();
            packer.release(used[index]);
            used.erase(used.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            const int32_t w = 1 + static_cast<int32_t>(random() % 40);
            const int32_t h = 1 + static_cast<int32_t>(random() % 40);
            const packer_rect r = packer.allocate(w, h);
            if (r == packer_rect{})
                continue;
            ASSERT_EQ(r.x1 - r.x0, w);
            ASSERT_EQ(r.y1 - r.y0, h);
            ASSERT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= 256 && r.y1 <= 192);
            for (const packer_rect& other : used)
                ASSERT_FALSE(overlap(r, other));
            used.push_back(r);
        }
        // Checked after every change: free rectangles must not overlap used pieces, and free plus
        // used area must equal the whole area.
        int64_t free_sum = 0;
        for (const packer_rect& f : packer.free_rects()) {
            free_sum += area(f);
            for (const packer_rect& u : used)
                ASSERT_FALSE(overlap(f, u));
        }
        int64_t used_sum = 0;
        for (const packer_rect& u : used)
            used_sum += area(u);
        ASSERT_EQ(packer.free_area(), free_sum);
        ASSERT_EQ(packer.free_area() + used_sum, packer.total_area());
    }
}

}  // namespace
}  // namespace morvane
