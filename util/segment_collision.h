// Integer sweeps of one-sided line segments: first contact, whole-body moves and sliding.
#pragma once

#include <boost/optional.hpp>
#include <boost/rational.hpp>

#include <cstddef>
#include <cstdint>

namespace morvane {

struct vec2 {
    int32_t x = 0;
    int32_t y = 0;
};

inline bool operator==(vec2 a, vec2 b)
{
    return a.x == b.x && a.y == b.y;
}

inline bool operator!=(vec2 a, vec2 b)
{
    return !(a == b);
}

// From point 0 to point 1. The front normal (y1 - y0, x0 - x1) points out of the solid: a wall
// blocks only movements that approach its front, and a body's segment leads only movements
// along its front normal.
struct segment {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
};

// kind: -1 no contact within the movement; 0 or 1 the moving segment's point 0 or 1 meets the
// wall; 2 or 3 the wall's point 0 or 1 meets the moving segment.
struct segment_contact {
    vec2 movement;
    int32_t kind = -1;
};

// Bit i of a mask is set when segment i of that list takes part in the stopping contact.
struct collision_report {
    vec2 movement;
    uint64_t self_mask = 0;
    uint64_t world_mask = 0;
};

// Limits every caller keeps to: each product of two coordinate differences, and of a movement
// component with a contact depth, fits in 32 bits (intermediates are 64 and 128 bits wide, so
// nothing overflows within them). A zero vector has no reduced form and is used as it is.

// True when q makes a strictly smaller angle with r than p does; equal angles give false.
// Exact: the squared dot products and lengths are compared in 128 bits.
bool compare_ratio(vec2 p, vec2 q, vec2 r);

// How far `moving` may travel along `movement` before touching `wall`: the body stops at the wall
// or short of it, never beyond. The contact depth and then each component of the allowed movement
// are rounded toward minus infinity; when that movement would still carry the segment into the
// wall (a slanted wall met sideways, or a negative component rounded outward), it is rounded
// toward zero and shortened along itself until the region the segment sweeps stays clear of the
// wall, down to (0, 0) if need be; a movement along the segment's own line sweeps the stretch from
// its trailing end to its moved leading end, which must not cross the wall. A contact exactly at
// the end of the movement, a wall behind the segment or spans that overlap in at most a point give
// the whole movement with kind -1; a zero movement gives (0, 0) with kind -1; segments already
// touching give (0, 0) and a kind.
segment_contact segment_hit(const segment& moving, const segment& wall, vec2 movement);

// The movement shortened to the first contact of any self segment with any wall whose front it
// approaches, and the segments making that contact (the first shortest contact found wins ties;
// equal ones add their bits). When the rounding of that contact's movement would still carry a
// self segment into a wall on the way (a segment leading it touches or enters a wall whose front
// it approaches, or one along it slides through such a wall), the movement is shortened along
// itself, rounded toward zero, until it does not, down to (0, 0) if need be; the masks stay those
// of the contact. Lists longer than 64 are logged at level 3 on every call and still shorten the
// movement; their segments from index 64 on set no bit.
collision_report report_collisions(const segment* self, std::size_t self_count, const segment* world,
                                   std::size_t world_count, vec2 movement);

// The part of the movement that walls the body already touches allow: the movement projected,
// rounded toward minus infinity, onto the most restrictive sliding direction; (0, 0) when the
// contacts block it; the movement itself when nothing touches.
vec2 clamp_movement(const segment* self, std::size_t self_count, const segment* world, std::size_t world_count,
                    vec2 movement);

// The exact depth, in units of moving's reduced front normal, at which `other` is first met when
// `moving` sweeps along `direction`; absent when their spans across the direction overlap in at
// most a point. Not limited to the front of either segment nor to the length of direction.
// Throws boost::bad_rational ("bad rational: zero denominator") when the reduced value does not
// fit in int.
boost::optional<boost::rational<int>> intersect_segments(const segment& moving, const segment& other,
                                                         vec2 direction);

}  // namespace morvane
