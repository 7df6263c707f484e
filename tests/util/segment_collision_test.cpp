// Tests of segment collision: worked cases, the log limits, and random checks against an exact
// reference that clips the wall to the swept band with rationals, for single segments and for
// whole bodies among several walls.
#include "util/segment_collision.h"

#include "tests/support/log_capture.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace morvane {

// Failures show movements as "(x, y)" rather than as raw bytes.
void PrintTo(vec2 v, std::ostream* out)
{
    *out << "(" << v.x << ", " << v.y << ")";
}

namespace {

using namespace test_support;

const segment body{10, 0, 0, 0};  // front normal (0, 10): leads movements toward positive y
const segment facing_wall{0, 5, 10, 5};

TEST(SegmentCollision, SegmentHitWorkedCases)
{
    const struct {
        segment wall;
        vec2 movement;
        vec2 expected;
        int32_t kind;
    } cases[] = {
        {facing_wall, {0, 10}, {0, 5}, 3},
        {facing_wall, {0, 5}, {0, 5}, -1},     // contact exactly at the end is no hit
        {facing_wall, {0, -10}, {0, -10}, -1},
        {facing_wall, {0, 0}, {0, 0}, -1},
        {{-2, 3, 5, 7}, {0, 10}, {0, 4}, 1},   // interpolated at point 1, depth 29/7 truncated
        {{10, 5, 20, 5}, {0, 10}, {0, 10}, -1},  // spans share only the point x = 10
        {{-5, 5, 0, 5}, {0, 10}, {0, 10}, -1},   // spans share only the point x = 0
        {{0, -3, 10, -3}, {0, 10}, {0, 10}, -1},  // behind the segment
        {{0, 0, 10, 0}, {0, 10}, {0, 0}, 3},     // already touching
        {{2, 2, 8, 6}, {0, 10}, {0, 2}, 2},      // the wall's point 0 leads
        {{0, 2, 10, 6}, {0, 10}, {0, 2}, 2},     // ... also when it lies level with point 1
        {{0, 6, 10, 2}, {0, 10}, {0, 2}, 3},      // the wall's point 1 leads
        {{-4, 8, 12, 0}, {0, 10}, {0, 1}, 0},     // interpolated at point 0, depth 1
    };
    for (const auto& c : cases) {
        const segment_contact contact = segment_hit(body, c.wall, c.movement);
        EXPECT_EQ(contact.movement.x, c.expected.x) << c.wall.x0 << "," << c.wall.y0 << " " << c.movement.y;
        EXPECT_EQ(contact.movement.y, c.expected.y) << c.wall.x0 << "," << c.wall.y0 << " " << c.movement.y;
        EXPECT_EQ(contact.kind, c.kind) << c.wall.x0 << "," << c.wall.y0 << " " << c.movement.y;
    }
}

TEST(SegmentCollision, SegmentHitFloorsNegativeMovement)
{
    // Body leading toward negative x: depth 3 of an approach 7 along (-7, -3) is (-3, -9 / 7).
    const segment left_body{0, 10, 0, 0};
    const segment_contact contact = segment_hit(left_body, segment{-3, 0, -3, 10}, vec2{-7, -3});
    EXPECT_EQ(contact.kind, 0);
    EXPECT_EQ(contact.movement, (vec2{-3, -2}));
}

// The exact depth here is 18 - 14536 / 810, just above 0; rounding the interpolation toward zero
// would give depth 1 and let the body move (8, 9), half-way through the wall.
TEST(SegmentCollision, InterpolatedDepthIsRoundedDown)
{
    const segment_contact contact = segment_hit(segment{-4, 11, -37, -22}, segment{-9, 24, 5, -8}, vec2{17, 19});
    EXPECT_EQ(contact.kind, 0);
    EXPECT_EQ(contact.movement, (vec2{0, 0}));
}

// Rounded movements used to carry the segment past the wall. Rounding each component on its own
// handed back the whole (-1, -1) for a contact 2/5 of the way along it, and (2, 0), sideways into
// the wall, for a contact 4/5 of the way along (3, 1). Movements rounded to run along the moving
// segment itself, (-1, 1) and (-5, 1), passed for clear, the sweep having no area, while the
// segment's leading end slid through the wall. A lone pair in report_collisions agrees.
TEST(SegmentCollision, SegmentHitNeverCarriesTheSegmentPastTheWall)
{
    const struct {
        segment moving;
        segment wall;
        vec2 movement;
        vec2 expected;
        int32_t kind;
    } cases[] = {
        {{0, 3, 2, 0}, {4, 0, -2, -1}, {-1, -1}, {0, 0}, 1},
        {{-4, 0, 0, 3}, {0, 2, -1, 0}, {3, 1}, {1, 0}, 2},
        {{19, -18, 2, -1}, {-9, -13, 11, 12}, {-1, 7}, {0, 1}, 1},
        {{1, -5, -4, -4}, {-5, -9, -19, 14}, {-7, 2}, {-4, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.movement.x << "," << c.movement.y);
        const segment_contact contact = segment_hit(c.moving, c.wall, c.movement);
        EXPECT_EQ(contact.movement, c.expected);
        EXPECT_EQ(contact.kind, c.kind);
        const collision_report report = report_collisions(&c.moving, 1, &c.wall, 1, c.movement);
        EXPECT_EQ(report.movement, c.expected);
        EXPECT_EQ(report.world_mask, 1u);
    }
}

// The shortest contact's rounded movement used to carry the body into the other wall: a triangle
// moved (1, 2) into a wall whose front (4, 5) does not approach, a triangle moved (1, -2) into a
// wall that (4, -3) approaches but misses, and a lone segment moved (0, -1) likewise. The masks
// stay those of the contact.
TEST(SegmentCollision, ReportCollisionsNeverCarriesTheBodyIntoAnotherWall)
{
    const struct {
        std::vector<segment> self;
        segment world[2];
        vec2 movement;
        vec2 expected;
        uint64_t self_mask;
        uint64_t world_mask;
    } cases[] = {
        {{{-4, 4, 0, -4}, {0, -4, -1, 1}, {-1, 1, -4, 4}}, {{1, 1, 3, -1}, {0, -3, 3, 2}}, {4, 5}, {0, 1}, 0b10, 0b01},
        {{{-2, 3, 0, -2}, {0, -2, 2, 1}, {2, 1, -2, 3}}, {{4, 0, 3, -2}, {1, -3, -1, -2}}, {4, -3}, {0, 0}, 0b10, 0b01},
        {{{-3, -3, -1, 0}}, {{-1, -4, -2, -2}, {0, 1, -1, -3}}, {6, -2}, {0, 0}, 0b01, 0b10},
    };
    for (const auto& c : cases) {
        const collision_report report = report_collisions(c.self.data(), c.self.size(), c.world, 2, c.movement);
        EXPECT_EQ(report.movement, c.expected) << c.movement.x << "," << c.movement.y;
        EXPECT_EQ(report.self_mask, c.self_mask) << c.movement.x << "," << c.movement.y;
        EXPECT_EQ(report.world_mask, c.world_mask) << c.movement.x << "," << c.movement.y;
    }
}

TEST(SegmentCollision, ReportCollisionsKeepsShortestContact)
{
    const segment self[] = {body};
    const segment world[] = {facing_wall};
    collision_report report = report_collisions(self, 1, world, 1, vec2{0, 10});
    EXPECT_EQ(report.movement, (vec2{0, 5}));
    EXPECT_EQ(report.self_mask, 1u);
    EXPECT_EQ(report.world_mask, 1u);

    const segment away[] = {{10, 5, 0, 5}};
    report = report_collisions(self, 1, away, 1, vec2{0, 10});
    EXPECT_EQ(report.movement, (vec2{0, 10}));
    EXPECT_EQ(report.self_mask, 0u);
    EXPECT_EQ(report.world_mask, 0u);

    // A farther wall sets nothing; a nearer one clears the farther one's bits; an equal one adds.
    const segment walls[] = {{0, 8, 10, 8}, {0, 3, 5, 3}, {5, 3, 10, 3}, {0, 2, 10, 2}, {1, 2, 9, 2}};
    report = report_collisions(self, 1, walls, 3, vec2{0, 10});
    EXPECT_EQ(report.movement, (vec2{0, 3}));
    EXPECT_EQ(report.world_mask, 0b110u);
    report = report_collisions(self, 1, walls, 5, vec2{0, 10});
    EXPECT_EQ(report.movement, (vec2{0, 2}));
    EXPECT_EQ(report.world_mask, 0b11000u);

    EXPECT_EQ(report_collisions(self, 1, walls, 0, vec2{0, 10}).movement, (vec2{0, 10}));
    EXPECT_EQ(report_collisions(self, 1, walls, 5, vec2{0, 0}).movement, (vec2{0, 0}));
}

TEST(SegmentCollision, ReportCollisionsLogsOversizedLists)
{
    std::vector<segment> many(65, segment{100, 100, 90, 100});
    many[64] = body;  // beyond the mask, still shortens the movement
    const segment world[] = {facing_wall};
    log_capture log;
    collision_report report = report_collisions(many.data(), 65, world, 1, vec2{0, 10});
    EXPECT_EQ(report.movement, (vec2{0, 5}));
    EXPECT_EQ(report.self_mask, 0u);
    EXPECT_EQ(report.world_mask, 1u);
    report_collisions(many.data(), 65, world, 1, vec2{0, 10});
    EXPECT_EQ(log.messages(3), std::vector<std::string>(2, "Unable to report all collisions: self bounds > 64"));
    EXPECT_EQ(log.size(), 2u);

    log.clear();
    report_collisions(many.data(), 64, many.data(), 64, vec2{0, 10});
    EXPECT_EQ(log.size(), 0u);
    report_collisions(world, 1, many.data(), 65, vec2{0, 10});
    EXPECT_EQ(log.messages(3), std::vector<std::string>{"Unable to report all collisions: world bounds > 64"});
}

TEST(SegmentCollision, ClampMovementSlidesAlongTouchedWalls)
{
    const segment self[] = {body};
    const segment apart[] = {facing_wall};
    EXPECT_EQ(clamp_movement(self, 1, apart, 1, vec2{0, 10}), (vec2{0, 10}));
    const segment touching[] = {{0, 0, 10, 0}};
    EXPECT_EQ(clamp_movement(self, 1, touching, 1, vec2{0, 10}), (vec2{0, 0}));
    EXPECT_EQ(clamp_movement(self, 1, touching, 1, vec2{5, 5}), (vec2{5, 0}));
    EXPECT_EQ(clamp_movement(self, 1, touching, 1, vec2{-3, 4}), (vec2{-3, 0}));
    EXPECT_EQ(clamp_movement(self, 1, touching, 1, vec2{0, 0}), (vec2{0, 0}));
    // Slanted walls touching at an end point (a shared end) or across the body (kind 1): the
    // movement is projected onto the wall's direction in the sense that is closer to it.
    const segment shared_end[] = {{0, 0, 10, 5}};
    EXPECT_EQ(clamp_movement(self, 1, shared_end, 1, vec2{0, 10}), (vec2{4, 2}));
    const segment crossing[] = {{-10, -5, 10, 5}};
    EXPECT_EQ(segment_hit(body, crossing[0], vec2{0, 10}).kind, 1);
    EXPECT_EQ(clamp_movement(self, 1, crossing, 1, vec2{0, 10}), (vec2{4, 2}));
    EXPECT_EQ(clamp_movement(self, 1, crossing, 1, vec2{-5, 5}), (vec2{-2, -1}));
    // The two sliding directions (6, 8) and (-10, 0) make equal angles with (-10, 20): the first
    // sense is kept.
    const segment steep[] = {{0, 0, 6, 8}};
    EXPECT_EQ(clamp_movement(self, 1, steep, 1, vec2{-10, 20}), (vec2{6, 8}));
}

TEST(SegmentCollision, CompareRatio)
{
    EXPECT_TRUE(compare_ratio({1, 0}, {1, 1}, {0, 1}));
    EXPECT_FALSE(compare_ratio({1, 1}, {1, 0}, {0, 1}));
    EXPECT_FALSE(compare_ratio({2, 2}, {1, 1}, {0, 1}));
    EXPECT_FALSE(compare_ratio({1, 0}, {-1, 0}, {0, 1}));
    EXPECT_TRUE(compare_ratio({0, -1}, {1, 0}, {0, 1}));
    // Squared dot products times squared lengths near 2^92: beyond 64-bit arithmetic.
    EXPECT_TRUE(compare_ratio({40000, 1}, {40000, 3}, {40000, 39999}));
    EXPECT_FALSE(compare_ratio({40000, 3}, {40000, 1}, {40000, 39999}));
    EXPECT_FALSE(compare_ratio({40000, 1}, {39999, 1}, {40000, 1}));
    EXPECT_TRUE(compare_ratio({39999, 1}, {40000, 1}, {46000, 1}));
    EXPECT_TRUE(compare_ratio({-39999, -1}, {-40000, -1}, {-46000, -1}));
}

TEST(SegmentCollision, IntersectSegmentsWorkedCases)
{
    EXPECT_EQ(intersect_segments(body, facing_wall, vec2{0, 1}), boost::rational<int>(5));
    EXPECT_EQ(intersect_segments(body, segment{-2, 3, 5, 7}, vec2{0, 1}), boost::rational<int>(29, 7));
    EXPECT_EQ(intersect_segments(body, segment{-2, 3, 5, 7}, vec2{0, 10}), boost::rational<int>(29, 7));
    EXPECT_EQ(intersect_segments(body, segment{-4, 8, 12, 0}, vec2{0, 1}), boost::rational<int>(1));
    EXPECT_EQ(intersect_segments(body, segment{-3, -4, 13, 9}, vec2{0, 1}), boost::rational<int>(-25, 16));
    EXPECT_FALSE(intersect_segments(body, segment{10, 5, 20, 5}, vec2{0, 1}));
}

TEST(SegmentCollision, IntersectSegmentsThrowsWhenTheDepthDoesNotFit)
{
    // 2000000000 / 3999999999 is reduced; its denominator exceeds int.
    const segment moving{2000000000, 0, 0, 0};
    const segment wall{-2000000000, 0, 1999999999, 1};
    try {
        intersect_segments(moving, wall, vec2{0, 1});
        FAIL() << "no exception";
    } catch (const boost::bad_rational& e) {
        EXPECT_STREQ(e.what(), "bad rational: zero denominator");
    }
}

// The exact reference: the first contact is the smallest depth of any wall point inside the band
// that the moving segment sweeps; depth is linear along the wall, so the smallest lies at an end
// of the wall clipped to the band. Coordinates use unreduced normals; depths are scaled back.
typedef boost::rational<long long> exact;

struct reference_contact {
    bool overlaps;
    exact depth;  // in units of the moving segment's reduced front normal
};

reference_contact reference_depth(const segment& p, const segment& w, vec2 m)
{
    const long long nx = p.y1 - p.y0;
    const long long ny = p.x0 - p.x1;
    const auto lateral = [&](long long x, long long y) { return -m.y * (x - p.x0) + m.x * (y - p.y0); };
    const auto depth = [&](long long x, long long y) { return exact(nx * (x - p.x0) + ny * (y - p.y0), std::gcd(nx, ny)); };
    const long long band = lateral(p.x1, p.y1);
    const long long l0 = lateral(w.x0, w.y0);
    const long long l1 = lateral(w.x1, w.y1);
    const long long low = std::max(l1, 0LL);
    const long long high = std::min(l0, band);
    if (low >= high)
        return {false, exact(0)};
    const exact d0 = depth(w.x0, w.y0);
    const exact d1 = depth(w.x1, w.y1);
    const auto at = [&](long long l) { return d0 + (d1 - d0) * exact(l - l0, l1 - l0); };
    return {true, std::min(at(low), at(high))};
}

long long cross(long long ax, long long ay, long long bx, long long by)
{
    return ax * by - ay * bx;
}

// Whether the open segment from a to b and the open wall meet at one point: a + s (b - a) =
// w0 + u (w1 - w0) with s and u strictly between 0 and 1.
bool reference_segments_cross(long long ax, long long ay, long long bx, long long by, const segment& w)
{
    const long long ex = bx - ax;
    const long long ey = by - ay;
    const long long dx = w.x1 - w.x0;
    const long long dy = w.y1 - w.y0;
    const long long denominator = cross(ex, ey, dx, dy);
    if (denominator == 0)
        return false;
    const exact s(cross(w.x0 - ax, w.y0 - ay, dx, dy), denominator);
    const exact u(cross(w.x0 - ax, w.y0 - ay, ex, ey), denominator);
    return s > 0 && s < 1 && u > 0 && u < 1;
}

// Whether the wall meets the open parallelogram that p sweeps along v, that is, whether the body
// passes into or through it. The wall point q lies inside when q - p0 = s e + t v with e = p1 - p0
// and s, t strictly between 0 and 1; s and t are linear along the wall, so the wall's parameter
// is clipped to the four open bounds. Along p itself the sweep has no area: p slides, and passes
// through the wall when the stretch from its trailing end to its moved leading end crosses it.
bool reference_enters_wall(const segment& p, const segment& w, vec2 v)
{
    const long long ex = p.x1 - p.x0;
    const long long ey = p.y1 - p.y0;
    const long long area = cross(ex, ey, v.x, v.y);
    if (area == 0 && v == vec2{})
        return false;
    if (area == 0 && ex * v.x + ey * v.y > 0)
        return reference_segments_cross(p.x0, p.y0, p.x1 + v.x, p.y1 + v.y, w);
    if (area == 0)
        return reference_segments_cross(p.x1, p.y1, p.x0 + v.x, p.y0 + v.y, w);
    const long long qx = w.x0 - p.x0;
    const long long qy = w.y0 - p.y0;
    const long long dx = w.x1 - w.x0;
    const long long dy = w.y1 - w.y0;
    const exact s0(cross(qx, qy, v.x, v.y), area);
    const exact s1(cross(dx, dy, v.x, v.y), area);
    const exact t0(cross(ex, ey, qx, qy), area);
    const exact t1(cross(ex, ey, dx, dy), area);
    // Each bound as a + b u > 0 for the wall parameter u in [0, 1].
    const std::pair<exact, exact> bounds[] = {{s0, s1}, {1 - s0, -s1}, {t0, t1}, {1 - t0, -t1}};
    exact low(0);
    exact high(1);
    for (const auto& [a, b] : bounds) {
        if (b == 0) {
            if (a <= 0)
                return false;
        } else if (b > 0) {
            low = std::max(low, -a / b);
        } else {
            high = std::min(high, -a / b);
        }
    }
    return low < high;
}

long long floor_of(exact value)
{
    long long q = value.numerator() / value.denominator();
    if (value.numerator() % value.denominator() != 0 && value.numerator() < 0)
        --q;
    return q;
}

std::string describe(const segment& p, const segment& w, vec2 m)
{
    return "moving " + std::to_string(p.x0) + "," + std::to_string(p.y0) + " to " + std::to_string(p.x1) + "," +
           std::to_string(p.y1) + "; wall " + std::to_string(w.x0) + "," + std::to_string(w.y0) + " to " +
           std::to_string(w.x1) + "," + std::to_string(w.y1) + "; movement " + std::to_string(m.x) + "," +
           std::to_string(m.y);
}

segment random_segment(std::mt19937& random, int32_t reach = 40)
{
    std::uniform_int_distribution<int32_t> coordinate(-reach, reach);
    return segment{coordinate(random), coordinate(random), coordinate(random), coordinate(random)};
}

// Random leading segments against walls facing the movement, for movements of any sign and of
// non-negative components. The rounded contact is the floor of the exact depth, scaled and floored
// per component; where that crosses the wall, the result must not, and must be the same movement
// shortened. Short segments often round to a movement along the moving segment itself.
TEST(SegmentCollision, RandomCasesMatchExactReference)
{
    const struct {
        int32_t low;
        int32_t high;
        int32_t reach;  // of the segments' coordinates
        int rounds;
        int slides;     // at least this many rounded movements along the moving segment
    } ranges[] = {{-25, 25, 40, 20000, 0}, {0, 25, 40, 20000, 0}, {-25, 25, 6, 200000, 20}};
    for (const auto& range : ranges) {
        std::mt19937 random(1234);
        std::uniform_int_distribution<int32_t> component(range.low, range.high);
        int contacts = 0;
        int shortened = 0;
        int slides = 0;
        for (int round = 0; round < range.rounds; ++round) {
            const segment p = random_segment(random, range.reach);
            const segment w = random_segment(random, range.reach);
            const vec2 m{component(random), component(random)};
            const long long lead = (long long)(p.y1 - p.y0) * m.x + (long long)(p.x0 - p.x1) * m.y;
            const long long approach = (long long)(w.y1 - w.y0) * m.x + (long long)(w.x0 - w.x1) * m.y;
            if (lead <= 0 || approach >= 0)
                continue;  // only leading segments against walls whose front faces the movement

            const reference_contact ref = reference_depth(p, w, m);
            const boost::optional<boost::rational<int>> depth = intersect_segments(p, w, m);
            ASSERT_EQ(depth.has_value(), ref.overlaps);
            if (ref.overlaps) {
                ASSERT_EQ(exact(depth->numerator(), depth->denominator()), ref.depth);
            }

            const segment_contact contact = segment_hit(p, w, m);
            const long long d = ref.overlaps ? floor_of(ref.depth) : -1;
            const long long a = lead / std::gcd(p.y1 - p.y0, p.x0 - p.x1);
            if (d < 0 || d >= a) {
                ASSERT_EQ(contact.movement, m) << describe(p, w, m);
                ASSERT_EQ(contact.kind, -1) << describe(p, w, m);
                continue;
            }
            ++contacts;
            ASSERT_NE(contact.kind, -1) << describe(p, w, m);
            const vec2 rounded{static_cast<int32_t>(floor_of(exact(m.x * d, a))),
                               static_cast<int32_t>(floor_of(exact(m.y * d, a)))};
            slides += rounded != vec2{} && cross(p.x1 - p.x0, p.y1 - p.y0, rounded.x, rounded.y) == 0;
            if (!reference_enters_wall(p, w, rounded)) {
                ASSERT_EQ(contact.movement, rounded) << describe(p, w, m);
                continue;
            }
            ++shortened;
            ASSERT_FALSE(reference_enters_wall(p, w, contact.movement)) << describe(p, w, m);
            ASSERT_TRUE(contact.movement.x * m.x >= 0 && std::abs(contact.movement.x) <= std::abs(rounded.x))
                << describe(p, w, m);
            ASSERT_TRUE(contact.movement.y * m.y >= 0 && std::abs(contact.movement.y) <= std::abs(rounded.y))
                << describe(p, w, m);
        }
        EXPECT_GT(contacts, 200);
        EXPECT_GT(shortened, 20);
        EXPECT_GE(slides, range.slides);
    }
}

// Whether the body, moved by v, meets a wall on the way, judged against every wall whose front v
// approaches: a self segment leading v touches or enters the wall before the end of v (the exact
// first contact lies at a depth from 0 up to the approach), or, when v is a contact's shortened
// movement, a self segment along v slides through it. Along the whole movement a segment leads
// nothing.
bool reference_body_meets_walls(const std::vector<segment>& self, const std::vector<segment>& world, vec2 v,
                                bool shortened)
{
    for (const segment& w : world) {
        if ((long long)(w.y1 - w.y0) * v.x - (long long)(w.x1 - w.x0) * v.y >= 0)
            continue;
        for (const segment& p : self) {
            const long long lead = (long long)(p.y1 - p.y0) * v.x + (long long)(p.x0 - p.x1) * v.y;
            if (lead == 0 && shortened && reference_enters_wall(p, w, v))
                return true;
            if (lead <= 0)
                continue;
            const reference_contact contact = reference_depth(p, w, v);
            const exact approach(lead, std::gcd(p.y1 - p.y0, p.x0 - p.x1));
            if (contact.overlaps && contact.depth >= 0 && contact.depth < approach)
                return true;
        }
    }
    return false;
}

// A convex outline of 3 or 4 corners, counter-clockwise so that front normals point out, or with
// 2 corners a lone segment.
std::vector<segment> random_body(std::mt19937& random, int corners)
{
    std::uniform_int_distribution<int32_t> coordinate(-8, 8);
    for (;;) {
        std::vector<vec2> c(corners);
        for (vec2& corner : c)
            corner = vec2{coordinate(random), coordinate(random)};
        if (corners == 2 && c[0] != c[1])
            return {segment{c[0].x, c[0].y, c[1].x, c[1].y}};
        int left = 0;
        int right = 0;
        for (int i = 0; i < corners; ++i) {
            const vec2 a = c[i];
            const vec2 b = c[(i + 1) % corners];
            const vec2 d = c[(i + 2) % corners];
            const long long turn = cross(b.x - a.x, b.y - a.y, d.x - b.x, d.y - b.y);
            left += turn > 0;
            right += turn < 0;
        }
        if (corners == 2 || (left != corners && right != corners))
            continue;
        if (right == corners)
            std::reverse(c.begin(), c.end());
        std::vector<segment> body;
        for (int i = 0; i < corners; ++i)
            body.push_back(segment{c[i].x, c[i].y, c[(i + 1) % corners].x, c[(i + 1) % corners].y});
        return body;
    }
}

// True when the wall and the convex body lie strictly apart across the normal of one of the body's
// segments or of the wall: the body does not touch the wall.
bool apart(const std::vector<segment>& body, const segment& w)
{
    for (std::size_t k = 0; k <= body.size(); ++k) {
        const segment& a = k < body.size() ? body[k] : w;
        const auto along = [&](long long x, long long y) { return (a.y1 - a.y0) * x + (a.x0 - a.x1) * y; };
        long long low = along(body[0].x0, body[0].y0);
        long long high = low;
        for (const segment& b : body) {
            low = std::min(low, along(b.x1, b.y1));
            high = std::max(high, along(b.x1, b.y1));
        }
        const long long w0 = along(w.x0, w.y0);
        const long long w1 = along(w.x1, w.y1);
        if (std::max(w0, w1) < low || high < std::min(w0, w1))
            return true;
    }
    return false;
}

std::string describe(const std::vector<segment>& self, const std::vector<segment>& world, vec2 m)
{
    std::string text = "movement " + std::to_string(m.x) + "," + std::to_string(m.y) + "; self";
    for (const auto* list : {&self, &world}) {
        for (const segment& s : *list)
            text += " " + std::to_string(s.x0) + "," + std::to_string(s.y0) + "," + std::to_string(s.x1) + "," +
                    std::to_string(s.y1);
        text += list == &self ? "; world" : "";
    }
    return text;
}

// Random moves of small bodies among 2 to 5 walls that they do not touch. The result is the
// shortest contact that segment_hit finds over all pairs, with its masks, unless the body meets a
// wall on the way to it; then the body must not meet one on the way to the result, which is that
// contact's movement shortened, still with its masks.
TEST(SegmentCollision, RandomBodiesStopShortOfEveryWall)
{
    for (const int corners : {3, 4, 2}) {
        std::mt19937 random(4321);
        std::uniform_int_distribution<int32_t> component(-25, 25);
        std::uniform_int_distribution<int> wall_count(2, 5);
        int contacts = 0;
        int shortened = 0;
        for (int round = 0; round < 30000; ++round) {
            const std::vector<segment> self = random_body(random, corners);
            std::vector<segment> world;
            for (const int count = wall_count(random); int(world.size()) < count;) {
                const segment w = random_segment(random);
                if (apart(self, w))
                    world.push_back(w);
            }
            const vec2 m{component(random), component(random)};
            collision_report contact;
            contact.movement = m;
            for (std::size_t j = 0; j < world.size(); ++j) {
                if ((long long)(world[j].y1 - world[j].y0) * m.x - (long long)(world[j].x1 - world[j].x0) * m.y >= 0)
                    continue;
                for (std::size_t i = 0; i < self.size(); ++i) {
                    const vec2 hit = segment_hit(self[i], world[j], m).movement;
                    const long long length = (long long)hit.x * hit.x + (long long)hit.y * hit.y;
                    const vec2 best = contact.movement;
                    if (hit == m || length > (long long)best.x * best.x + (long long)best.y * best.y)
                        continue;
                    if (length < (long long)best.x * best.x + (long long)best.y * best.y)
                        contact = collision_report{hit, 0, 0};
                    contact.self_mask |= uint64_t(1) << i;
                    contact.world_mask |= uint64_t(1) << j;
                }
            }

            const collision_report report = report_collisions(self.data(), self.size(), world.data(), world.size(), m);
            ASSERT_EQ(report.self_mask, contact.self_mask) << describe(self, world, m);
            ASSERT_EQ(report.world_mask, contact.world_mask) << describe(self, world, m);
            const bool limited = contact.movement != m;
            contacts += limited;
            if (!reference_body_meets_walls(self, world, contact.movement, limited)) {
                ASSERT_EQ(report.movement, contact.movement) << describe(self, world, m);
                continue;
            }
            ++shortened;
            ASSERT_TRUE(limited) << describe(self, world, m);
            ASSERT_FALSE(reference_body_meets_walls(self, world, report.movement, true)) << describe(self, world, m);
            const vec2 c = contact.movement;
            ASSERT_TRUE(report.movement.x * c.x >= 0 && std::abs(report.movement.x) <= std::abs(c.x))
                << describe(self, world, m);
            ASSERT_TRUE(report.movement.y * c.y >= 0 && std::abs(report.movement.y) <= std::abs(c.y))
                << describe(self, world, m);
        }
        EXPECT_GT(contacts, 3000) << corners;
        EXPECT_GT(shortened, 3) << corners;
    }
}

}  // namespace
}  // namespace morvane
