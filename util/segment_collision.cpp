// Segment collision in integer arithmetic with floor division; only intersect_segments is exact.
#include "util/segment_collision.h"

#include "util/log.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace morvane {

namespace {

// Coordinates, differences and dot products in 64 bits: exact for every input within the limits.
struct wide_vec {
    int64_t x;
    int64_t y;
};

int64_t dot(wide_vec a, wide_vec b)
{
    return a.x * b.x + a.y * b.y;
}

wide_vec widen(vec2 v)
{
    return wide_vec{v.x, v.y};
}

wide_vec reduced(wide_vec v)
{
    const int64_t g = std::gcd(v.x, v.y);
    if (g == 0)
        return v;
    return wide_vec{v.x / g, v.y / g};
}

template <class Int>
Int floor_div(Int numerator, Int denominator)
{
    Int quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return quotient;
}

// The lateral and depth coordinates of points relative to a moving segment and a movement.
struct sweep_frame {
    wide_vec origin;
    wide_vec front;  // reduced front normal of the moving segment
    wide_vec side;   // reduced side normal of the movement

    sweep_frame(const segment& moving, vec2 movement)
        : origin{moving.x0, moving.y0},
          front(reduced(wide_vec{int64_t(moving.y1) - moving.y0, int64_t(moving.x0) - moving.x1})),
          side(reduced(wide_vec{-int64_t(movement.y), movement.x}))
    {
    }

    wide_vec relative(int32_t x, int32_t y) const { return wide_vec{x - origin.x, y - origin.y}; }
    int64_t lateral(int32_t x, int32_t y) const { return dot(side, relative(x, y)); }
    int64_t depth(int32_t x, int32_t y) const { return dot(front, relative(x, y)); }
};

// The coordinates that segment_hit and intersect_segments share.
struct contact_geometry {
    int64_t lateral_p1;
    int64_t lateral_w0;
    int64_t lateral_w1;
    int64_t depth_w0;
    int64_t depth_w1;

    contact_geometry(const sweep_frame& frame, const segment& moving, const segment& wall)
        : lateral_p1(frame.lateral(moving.x1, moving.y1)),
          lateral_w0(frame.lateral(wall.x0, wall.y0)),
          lateral_w1(frame.lateral(wall.x1, wall.y1)),
          depth_w0(frame.depth(wall.x0, wall.y0)),
          depth_w1(frame.depth(wall.x1, wall.y1))
    {
    }

    // Strict on both sides: spans that share only a point do not overlap.
    bool spans_overlap() const { return lateral_w0 > 0 && lateral_w1 < lateral_p1; }
};

bool approaches_front(const segment& wall, vec2 movement)
{
    const int64_t approach = (int64_t(wall.y1) - wall.y0) * movement.x - (int64_t(wall.x1) - wall.x0) * movement.y;
    return approach < 0;
}

int64_t squared_length(vec2 v)
{
    return int64_t(v.x) * v.x + int64_t(v.y) * v.y;
}

// Out-of-range differences wrap rather than overflow: beyond the limits results are unspecified.
vec2 point_difference(int32_t x1, int32_t y1, int32_t x0, int32_t y0)
{
    return vec2{static_cast<int32_t>(int64_t(x1) - x0), static_cast<int32_t>(int64_t(y1) - y0)};
}

int64_t cross(wide_vec a, wide_vec b)
{
    return a.x * b.y - a.y * b.x;
}

wide_vec perpendicular(wide_vec v)
{
    return wide_vec{-v.y, v.x};
}

// True when no projection onto the axis overlaps in more than a point.
bool separated_along(wide_vec axis, const wide_vec (&region)[4], const wide_vec (&wall)[2])
{
    int64_t region_low = dot(axis, region[0]);
    int64_t region_high = region_low;
    for (const wide_vec& corner : region) {
        region_low = std::min(region_low, dot(axis, corner));
        region_high = std::max(region_high, dot(axis, corner));
    }
    const int64_t wall_low = std::min(dot(axis, wall[0]), dot(axis, wall[1]));
    const int64_t wall_high = std::max(dot(axis, wall[0]), dot(axis, wall[1]));
    return region_high <= wall_low || wall_high <= region_low;
}

// True when the open segments from a0 to a1 and from b0 to b1 cross at one point: the ends of
// each lie strictly on the two sides of the other's line. Touching with an end is no crossing.
bool segments_cross(wide_vec a0, wide_vec a1, wide_vec b0, wide_vec b1)
{
    const auto straddles = [](wide_vec from, wide_vec to, wide_vec c, wide_vec d) {
        const wide_vec line{to.x - from.x, to.y - from.y};
        const int64_t side_c = cross(line, wide_vec{c.x - from.x, c.y - from.y});
        const int64_t side_d = cross(line, wide_vec{d.x - from.x, d.y - from.y});
        return (side_c < 0 && side_d > 0) || (side_c > 0 && side_d < 0);
    };
    return straddles(a0, a1, b0, b1) && straddles(b0, b1, a0, a1);
}

// A segment moved along its own line sweeps no area, yet its leading end may pass through the
// wall: it does exactly when the stretch from its trailing end to its moved leading end crosses
// the wall. Points are relative to the segment's point 0.
bool slide_crosses_wall(wide_vec along, wide_vec step, const wide_vec (&wall)[2])
{
    if (step.x == 0 && step.y == 0)
        return false;
    const bool point1_leads = dot(along, step) > 0;
    const wide_vec trailing = point1_leads ? wide_vec{0, 0} : along;
    const wide_vec moved_leading = point1_leads ? wide_vec{along.x + step.x, along.y + step.y} : step;
    return segments_cross(trailing, moved_leading, wall[0], wall[1]);
}

// True when the wall meets the open parallelogram that `moving` sweeps along `movement`, that is,
// the segment would pass into or through the wall on its way; touching the parallelogram's edges
// (stopping at the wall, grazing it with an end) is not entering. A segment and a convex region
// are apart exactly when the normal of a region edge or of the segment separates them, so three
// exact side tests decide. A movement along the segment itself is a slide (above). Products are
// of two coordinate differences: 64 bits hold them.
bool sweep_enters_wall(const segment& moving, const segment& wall, vec2 movement)
{
    const wide_vec along{int64_t(moving.x1) - moving.x0, int64_t(moving.y1) - moving.y0};
    const wide_vec step = widen(movement);
    const wide_vec ends[2] = {{int64_t(wall.x0) - moving.x0, int64_t(wall.y0) - moving.y0},
                              {int64_t(wall.x1) - moving.x0, int64_t(wall.y1) - moving.y0}};
    if (cross(along, step) == 0)
        return slide_crosses_wall(along, step, ends);
    const wide_vec region[4] = {{0, 0}, along, step, {along.x + step.x, along.y + step.y}};
    if (separated_along(perpendicular(along), region, ends) || separated_along(perpendicular(step), region, ends))
        return false;
    const wide_vec wall_along{ends[1].x - ends[0].x, ends[1].y - ends[0].y};
    if (wall_along.x == 0 && wall_along.y == 0)
        return true;  // a point wall strictly inside on both region axes
    return !separated_along(perpendicular(wall_along), region, ends);
}

// The movement scaled by depth / approach, each component rounded by `divide`.
template <class Divide>
vec2 scaled(vec2 movement, int64_t depth, int64_t approach, Divide divide)
{
    return vec2{static_cast<int32_t>(divide(movement.x * depth, approach)),
                static_cast<int32_t>(divide(movement.y * depth, approach))};
}

int64_t toward_zero(int64_t numerator, int64_t denominator)
{
    return numerator / denominator;
}

// The movement up to the contact depth, each component rounded toward minus infinity. Rounding
// the components apart can move the segment sideways into a slanted wall, or a whole unit further
// along a negative component. Such a movement is rounded toward zero instead and, while its sweep
// still enters the wall, stepped back from the contact by 1, 2, 4, ... more depth units: depth 0
// does not move at all, so this ends after at most about 64 tries.
vec2 movement_short_of_wall(const segment& moving, const segment& wall, vec2 movement, int64_t depth,
                            int64_t approach)
{
    const vec2 rounded = scaled(movement, depth, approach, floor_div<int64_t>);
    if (!sweep_enters_wall(moving, wall, rounded))
        return rounded;
    int64_t back = 1;
    for (;;) {
        const vec2 candidate = scaled(movement, depth, approach, toward_zero);
        if (depth == 0 || !sweep_enters_wall(moving, wall, candidate))
            return candidate;
        depth = depth > back ? depth - back : 0;
        back *= 2;
    }
}

// True when `self` meets the wall on its way: it leads the movement and touches or enters the
// wall before the end of it, or it slides along its own line through the wall.
bool meets_wall_on_the_way(const segment& self, const segment& wall, vec2 movement)
{
    const int64_t lead = (int64_t(self.y1) - self.y0) * movement.x + (int64_t(self.x0) - self.x1) * movement.y;
    if (lead == 0)
        return sweep_enters_wall(self, wall, movement);
    return lead > 0 && segment_hit(self, wall, movement).kind != -1;
}

bool body_meets_walls(const segment* self, std::size_t self_count, const segment* world, std::size_t world_count,
                      vec2 movement)
{
    for (std::size_t j = 0; j < world_count; ++j) {
        if (!approaches_front(world[j], movement))
            continue;
        for (std::size_t i = 0; i < self_count; ++i) {
            if (meets_wall_on_the_way(self[i], world[j], movement))
                return true;
        }
    }
    return false;
}

// The shortest contact's movement keeps the body clear of the walls of that contact only: its
// rounding can turn it into another wall, one whose front the whole movement did not approach or
// that the whole movement missed. It is shortened along itself, each component rounded toward
// zero, by 1, 2, 4, ... units of its longest component until no wall is met; 0 units is (0, 0).
vec2 movement_clear_of_walls(const segment* self, std::size_t self_count, const segment* world,
                             std::size_t world_count, vec2 movement)
{
    const int64_t units = std::max(std::abs(int64_t(movement.x)), std::abs(int64_t(movement.y)));
    int64_t kept = units;
    int64_t back = 1;
    for (;;) {
        if (kept == 0)
            return vec2{};
        const vec2 candidate = scaled(movement, kept, units, toward_zero);
        if (!body_meets_walls(self, self_count, world, world_count, candidate))
            return candidate;
        kept = kept > back ? kept - back : 0;
        back *= 2;
    }
}

bool parallel(const segment& p, const segment& w)
{
    return (int64_t(p.x1) - p.x0) * (int64_t(w.y1) - w.y0) == (int64_t(w.x1) - w.x0) * (int64_t(p.y1) - p.y0);
}

bool shares_end(const segment& p, const segment& w)
{
    return (p.x0 == w.x1 && p.y0 == w.y1) || (p.x1 == w.x0 && p.y1 == w.y0);
}

// The two sliding directions, one per sense, that a touching contact of this kind still allows.
void sliding_candidates(const segment& p, const segment& w, int32_t kind, vec2& a, vec2& b)
{
    if (parallel(p, w) || shares_end(p, w)) {
        a = point_difference(w.x1, w.y1, p.x1, p.y1);
        b = point_difference(w.x0, w.y0, p.x0, p.y0);
        return;
    }
    switch (kind) {
    case 0:
        a = point_difference(w.x1, w.y1, p.x0, p.y0);
        b = point_difference(w.x0, w.y0, p.x0, p.y0);
        break;
    case 1:
        a = point_difference(w.x1, w.y1, p.x1, p.y1);
        b = point_difference(w.x0, w.y0, p.x1, p.y1);
        break;
    case 2:
        a = point_difference(w.x0, w.y0, p.x1, p.y1);
        b = point_difference(w.x0, w.y0, p.x0, p.y0);
        break;
    default:
        a = point_difference(w.x1, w.y1, p.x1, p.y1);
        b = point_difference(w.x1, w.y1, p.x0, p.y0);
        break;
    }
}

}  // namespace

bool compare_ratio(vec2 p, vec2 q, vec2 r)
{
    const wide_vec rp = reduced(widen(p));
    const wide_vec rq = reduced(widen(q));
    const wide_vec rr = reduced(widen(r));
    const __int128 d1 = dot(rp, rr);
    const __int128 d2 = dot(rq, rr);
    // sign(d) x d^2 is d x |d|; 128 bits hold it times a squared length within the limits.
    const __int128 left = d1 * (d1 < 0 ? -d1 : d1) * dot(rq, rq);
    const __int128 right = d2 * (d2 < 0 ? -d2 : d2) * dot(rp, rp);
    return right > left;
}

segment_contact segment_hit(const segment& moving, const segment& wall, vec2 movement)
{
    if (movement == vec2{})
        return segment_contact{vec2{}, -1};
    const sweep_frame frame(moving, movement);
    const contact_geometry g(frame, moving, wall);
    if (!g.spans_overlap())
        return segment_contact{movement, -1};

    int64_t depth;
    int32_t kind;
    if (g.depth_w0 < g.depth_w1) {
        if (g.lateral_w0 <= g.lateral_p1) {
            depth = g.depth_w0;
            kind = 2;
        } else {
            depth = g.depth_w0 + floor_div((g.lateral_p1 - g.lateral_w0) * (g.depth_w1 - g.depth_w0),
                                           g.lateral_w1 - g.lateral_w0);
            kind = 1;
        }
    } else if (g.lateral_w1 >= 0) {
        depth = g.depth_w1;
        kind = 3;
    } else {
        // Rounded down, not toward zero: this term is never positive, and rounding it up would
        // place the contact beyond the wall and let the body pass through it.
        depth = g.depth_w0 + floor_div((0 - g.lateral_w0) * (g.depth_w1 - g.depth_w0), g.lateral_w1 - g.lateral_w0);
        kind = 0;
    }
    if (depth < 0)
        return segment_contact{movement, -1};

    const int64_t approach = dot(frame.front, widen(movement));
    if (depth >= approach)
        return segment_contact{movement, -1};
    return segment_contact{movement_short_of_wall(moving, wall, movement, depth, approach), kind};
}

collision_report report_collisions(const segment* self, std::size_t self_count, const segment* world,
                                   std::size_t world_count, vec2 movement)
{
    if (self_count > 64)
        log_message(3, "Unable to report all collisions: self bounds > 64");
    if (world_count > 64)
        log_message(3, "Unable to report all collisions: world bounds > 64");

    collision_report report;
    report.movement = movement;
    for (std::size_t j = 0; j < world_count; ++j) {
        if (!approaches_front(world[j], movement))
            continue;
        for (std::size_t i = 0; i < self_count; ++i) {
            const vec2 hit = segment_hit(self[i], world[j], movement).movement;
            if (hit == movement)
                continue;
            const int64_t hit_length = squared_length(hit);
            const int64_t best_length = squared_length(report.movement);
            if (hit_length > best_length)
                continue;
            if (hit_length < best_length) {
                report.movement = hit;
                report.self_mask = 0;
                report.world_mask = 0;
            }
            if (i < 64)
                report.self_mask |= uint64_t(1) << i;
            if (j < 64)
                report.world_mask |= uint64_t(1) << j;
        }
    }
    if (report.movement != movement)
        report.movement = movement_clear_of_walls(self, self_count, world, world_count, report.movement);
    return report;
}

vec2 clamp_movement(const segment* self, std::size_t self_count, const segment* world, std::size_t world_count,
                    vec2 movement)
{
    if (movement == vec2{})
        return vec2{};

    vec2 most_left = movement;
    vec2 most_right = movement;
    for (std::size_t j = 0; j < world_count; ++j) {
        if (!approaches_front(world[j], movement))
            continue;
        for (std::size_t i = 0; i < self_count; ++i) {
            const segment_contact contact = segment_hit(self[i], world[j], movement);
            if (contact.movement != vec2{})
                continue;
            vec2 a;
            vec2 b;
            sliding_candidates(self[i], world[j], contact.kind, a, b);
            if (!compare_ratio(most_left, a, movement))
                most_left = a;
            if (!compare_ratio(most_right, b, movement))
                most_right = b;
        }
    }

    const vec2 d = compare_ratio(most_left, most_right, movement) ? most_right : most_left;
    const __int128 t = dot(widen(d), widen(movement));
    if (t <= 0)
        return vec2{};
    const __int128 u = squared_length(d);
    if (u == 0)
        return vec2{};
    return vec2{static_cast<int32_t>(floor_div<__int128>(d.x * t, u)),
                static_cast<int32_t>(floor_div<__int128>(d.y * t, u))};
}

boost::optional<boost::rational<int>> intersect_segments(const segment& moving, const segment& other,
                                                         vec2 direction)
{
    const sweep_frame frame(moving, direction);
    const contact_geometry g(frame, moving, other);
    if (!g.spans_overlap())
        return boost::none;

    boost::rational<long long> value;
    if (g.depth_w0 < g.depth_w1) {
        if (g.lateral_p1 < g.lateral_w0)
            value = boost::rational<long long>((g.depth_w1 - g.depth_w0) * (g.lateral_p1 - g.lateral_w0),
                                               g.lateral_w1 - g.lateral_w0) + g.depth_w0;
        else
            value = g.depth_w0;
    } else {
        if (g.lateral_w1 < 0)
            value = boost::rational<long long>((g.depth_w1 - g.depth_w0) * (0 - g.lateral_w0),
                                               g.lateral_w1 - g.lateral_w0) + g.depth_w0;
        else
            value = g.depth_w1;
    }
    boost::rational<int> result;
    result.assign(value.numerator(), value.denominator());
    return result;
}

}  // namespace morvane
