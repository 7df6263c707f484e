// Rectangle packer: best fit by matching sides, then area; guillotine split, vertical cut first.
#include "util/rect_packer.h"

#include <limits>
#include <stdexcept>

namespace morvane {

namespace {

int32_t width_of(const packer_rect& r)
{
    return r.x1 - r.x0;
}

int32_t height_of(const packer_rect& r)
{
    return r.y1 - r.y0;
}

// Multiplies in 64 bits so that the range check cannot overflow itself: 65536 x 32768 = 2^31 is
// above the int32 maximum and throws.
int32_t checked_area(int32_t width, int32_t height)
{
    const int64_t area = int64_t(width) * height;
    if (width < 0 || height < 0 || area > std::numeric_limits<int32_t>::max())
        throw std::invalid_argument("rect_packer: area must be non-negative and fit in 32 bits");
    return static_cast<int32_t>(area);
}

}  // namespace

rect_packer::rect_packer(int32_t width, int32_t height)
    : total_area_(checked_area(width, height)), free_area_(total_area_)
{
    free_rects_.push_back(packer_rect{0, 0, width, height});
}

packer_rect rect_packer::allocate(int32_t width, int32_t height)
{
    // A zero size would "fit" everywhere and reshuffle the free list around an empty piece.
    if (width <= 0 || height <= 0)
        return packer_rect{};

    auto choice = free_rects_.end();
    int choice_score = -1;
    int64_t choice_area = 0;
    for (auto it = free_rects_.begin(); it != free_rects_.end(); ++it) {
        const int32_t fw = width_of(*it);
        const int32_t fh = height_of(*it);
        if (fw < width || fh < height)
            continue;
        // Counts matching sides, 0 to 2, so an exact fit (2) beats a fit that matches one side,
        // whatever the areas.
        const int score = (fw == width) + (fh == height);
        const int64_t area = int64_t(fw) * fh;
        if (choice == free_rects_.end() || score > choice_score || (score == choice_score && area <= choice_area)) {
            choice = it;
            choice_score = score;
            choice_area = area;
        }
    }
    if (choice == free_rects_.end())
        return packer_rect{};

    const packer_rect chosen = *choice;
    free_rects_.erase(choice);
    // Example: chosen {0, 0, 10, 8} and a 4 x 3 request give the right part {4, 0, 10, 8} and the
    // lower part {0, 3, 4, 8}.
    if (width < width_of(chosen))
        free_rects_.push_back(packer_rect{chosen.x0 + width, chosen.y0, chosen.x1, chosen.y1});
    // The lower part stops at x0 + width so that it never overlaps the full-height right part.
    if (height < height_of(chosen))
        free_rects_.push_back(packer_rect{chosen.x0, chosen.y0 + height, chosen.x0 + width, chosen.y1});
    // Cannot overflow: the piece lies inside a free rectangle, whose area is at most the checked
    // total.
    free_area_ -= width * height;
    return packer_rect{chosen.x0, chosen.y0, chosen.x0 + width, chosen.y0 + height};
}

void rect_packer::release(const packer_rect& r)
{
    // The area is added unchecked, so releasing the same piece twice leaves free_area above its
    // true value.
    free_area_ += width_of(r) * height_of(r);
    free_rects_.push_back(r);
}

}  // namespace morvane
