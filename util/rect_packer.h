// Best-fit guillotine packing of rectangles into one fixed area, with pieces given back unmerged.
#pragma once

#include <boost/container/vector.hpp>

#include <cstdint>

namespace morvane {

// Corners with x0 <= x1 and y0 <= y1; {0, 0, 0, 0} stands for no rectangle.
struct packer_rect {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

inline bool operator==(const packer_rect& a, const packer_rect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

inline bool operator!=(const packer_rect& a, const packer_rect& b)
{
    return !(a == b);
}

class rect_packer {
public:
    // One free rectangle {0, 0, width, height}. Throws std::invalid_argument when a side is
    // negative or width x height does not fit in 32 bits.
    rect_packer(int32_t width, int32_t height);

    // A rectangle of exactly width x height placed in the best-fitting free rectangle (most
    // sides matching, then the smallest area, then the latest in the list), whose remainder is
    // cut into a full-height right part and an allocated-width lower part. Returns
    // {0, 0, 0, 0} and changes nothing when nothing fits or a side is zero or negative.
    packer_rect allocate(int32_t width, int32_t height);

    // Takes r back as one more free rectangle, unmerged and unchecked: the caller gives back
    // only what it was handed, once.
    void release(const packer_rect& r);

    int32_t total_area() const { return total_area_; }
    int32_t free_area() const { return free_area_; }
    // In insertion order.
    const boost::container::vector<packer_rect>& free_rects() const { return free_rects_; }

private:
    int32_t total_area_;
    int32_t free_area_;
    boost::container::vector<packer_rect> free_rects_;
};

}  // namespace morvane
