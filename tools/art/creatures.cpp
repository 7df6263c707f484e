// Drawing the player, the monsters, the power star, the dot and the effects from shapes.
#include "tools/art/creatures.h"

#include <cmath>

namespace morvane::kelm::art {

namespace {

const Colour white = rgb(250, 250, 244);
const Colour pupil_blue = rgb(16, 22, 70);

// Draws in the 48 x 48 coordinates of a cell onto a picture of 48 x scale pixels.
struct Painter {
    // Pixels per cell unit; 1 gives the full 48 x 48 cell and 0.5 a 24 x 24 icon.
    double s;
    Picture picture;

    explicit Painter(double scale) : s(scale), picture(int(std::lround(48 * scale)), int(std::lround(48 * scale))) {}

    // Maps a shape drawn in cell units to pixels: the pixel position is divided by the scale
    // before sampling, and the distance is multiplied back, so outlines and bevels are measured in
    // pixels. At scale 0.5, pixel (12, 11) samples the cell point (24, 22), and a distance of 2
    // cell units becomes 1 pixel.
    Field at(const Field& f) const {
        const double k = s;
        return [f, k](double x, double y) { return f(x / k, y / k) * k; };
    }
    void body(const Field& f, Shading shading) {
        // Bevels are given in cell units and converted here, so a body keeps its rounded look at
        // any scale: bevel 8 becomes 4 pixels at scale 0.5.
        shading.bevel *= s;
        paint(picture, at(f), shading);
    }
    void flat(const Field& f, Colour c) { paint_flat(picture, at(f), c); }
};

// Common look of every creature body: five light steps, a strong gloss and the ink rim. Callers
// copy the result and change the bevel or outline for stars and flashes.
Shading body_shading(Colour base) {
    Shading s;
    s.base = base;
    s.bevel = 8;
    s.ambient = 0.42;
    s.gloss = 0.55;
    s.levels = 5;
    s.outline = ink;
    return s;
}

// Eye whites are flatter and brighter than bodies (higher ambient light, no gloss, three steps) so
// the pupils stand out on them.
Shading eye_shading() {
    Shading s;
    s.base = white;
    s.bevel = 2.5;
    s.ambient = 0.72;
    s.gloss = 0;
    s.levels = 3;
    s.outline = ink;
    return s;
}

// A round pupil with a glint towards the light.
void pupil(Painter& p, double x, double y, double r) {
    p.flat(circle(x, y, r), pupil_blue);
    // The glint is drawn only at full scale or larger; at 0.5 its radius would be under half a
    // pixel.
    if (p.s >= 1) p.flat(circle(x - r * 0.45, y - r * 0.45, 0.75), white);
}

// Upward rounded triangle shared by every triangle monster; the eyes sit in its wide lower half.
Field triangle_shape(double apex_y) {
    // The apex is at (24, apex_y) and the base corners at (6, 40) and (42, 40). Growing by 2.5
    // rounds every corner and pushes the base edge down to 42.5.
    return grown(polygon({24, apex_y, 42, 40, 6, 40}), 2.5);
}

// The body, eye and pupil pictures are separate layers, so they share these heights to keep the
// eyes lined up over the bodies.
const double triangle_eye_y = 31;
const double slider_eye_y = 24;
const double star_eye_y = 25;

}  // namespace

void paint_dot(Picture& picture, double x, double y, double r) {
    Shading s;
    s.base = rgb(255, 214, 170);
    // The bevel follows the radius, so small and large dots get the same dome: r 4.6 gives a bevel
    // of 3.45.
    s.bevel = r * 0.75;
    s.ambient = 0.55;
    s.gloss = 0.8;
    s.levels = 4;
    s.outline = rgb(90, 44, 30);
    paint(picture, circle(x, y, r), s);
}

Picture dot() {
    Picture cell(48, 48, rgb(0, 0, 0));
    paint_dot(cell, 24, 24, 4.6);
    return cell;
}

Picture dot_burst(int frame) {
    Painter p(1);
    // The ring grows 3.2 units per frame, from radius 6 at frame 0 to 18.8 at frame 4. Its colour
    // fades towards brown as frame / 4 runs from 0 to 1.
    const double r = 6 + 3.2 * frame;
    const Colour ring_colour = mix(rgb(255, 236, 200), rgb(120, 70, 40), frame / 4.0);
    const double width = frame < 3 ? 1.6 : 1.0;
    // A ring is the outer circle with the inner circle cut away, which leaves a band `width` wide.
    // Frame 4 has no ring, only crumbs.
    if (frame < 4) p.flat(cut(circle(24, 24, r + width / 2), circle(24, 24, r - width / 2)), ring_colour);
    // Crumbs flying out past the ring.
    const int crumbs = 8;
    for (int i = 0; i < crumbs; ++i) {
        // At frame 4 only the even crumbs remain, 4 of the 8.
        if (frame == 4 && i % 2 == 1) continue;
        // The half-step offset of pi / 8 puts the crumbs between the axes rather than on them.
        const double a = i * 2 * pi / crumbs + pi / crumbs;
        // Crumbs ride 2 + frame units beyond the ring: at frame 2, r is 12.4 and d is 16.4.
        const double d = r + 2 + frame;
        p.flat(circle(24 + d * std::cos(a), 24 + d * std::sin(a), frame < 2 ? 1.3 : 0.9),
               mix(rgb(255, 250, 220), rgb(160, 90, 50), frame / 4.0));
    }
    return p.picture;
}

Picture spark(int frame) {
    Painter p(1);
    if (frame == 2) {
        // The flash: a white-hot star with golden rays.
        Shading s = body_shading(rgb(255, 210, 60));
        s.bevel = 5;
        s.outline = rgb(160, 50, 10);
        // An eight-pointed ray star, turned by pi / 8 so that no ray points straight up.
        p.body(star(24, 24, 22, 7, 8, pi / 8), s);
        Shading core = body_shading(rgb(255, 255, 230));
        core.bevel = 4;
        core.outline = clear;
        // The four-pointed core has no outline, so it melts into the flash.
        p.body(star(24, 24, 11, 5, 4), core);
        return p.picture;
    }
    const int count = frame == 1 ? 10 : 7;
    const double reach = frame == 1 ? 15 : 19;
    for (int i = 0; i < count; ++i) {
        // Each frame is turned 0.3 radians further so the embers don't line up from one frame to
        // the next.
        const double a = i * 2 * pi / count + frame * 0.3;
        // hash01 gives a fixed jitter in [0, 1) for each ember and frame. Each ember therefore
        // lies between reach and reach + 3, and the picture comes out the same on every run.
        const double d = reach + 3 * hash01(i, frame, 7);
        const double x = 24 + d * std::cos(a), y = 24 + d * std::sin(a);
        if (frame == 1) {
            p.flat(star(x, y, 4, 1.5, 4), rgb(255, 190, 60));
            p.flat(circle(x, y, 1), rgb(255, 250, 210));
        } else {
            p.flat(circle(x, y, 1.4), rgb(220, 70, 30));
        }
    }
    return p.picture;
}

Picture triangle_body(Triangle kind, double scale) {
    Painter p(scale);
    switch (kind) {
    case Triangle::blue: {
        // The plain wanderer, on three little feet.
        const Colour base = rgb(70, 120, 250);
        // The feet are painted before the body so that the body covers their tops. They are 25%
        // lighter than the body.
        for (double x : {12.5, 24.0, 35.5}) p.body(ellipse(x, 43.8, 5, 3.4), body_shading(mix(base, rgb(255, 255, 255), 0.25)));
        p.body(triangle_shape(6), body_shading(base));
        break;
    }
    case Triangle::red: {
        // The chaser: horned, with angry brows.
        const Colour base = rgb(235, 50, 45);
        Field horns = united(polygon({9, 30, 3, 14, 13, 26}), polygon({39, 30, 45, 14, 35, 26}));
        // The horns are united with the body field, so they are shaded as one piece with a single
        // rim instead of two outlined shapes.
        p.body(united(triangle_shape(4), horns), body_shading(base));
        // The brows slant down towards the middle of the face, from the outer ends at y 22.5 to
        // the inner ends at y 25.5.
        p.flat(capsule(13.5, 22.5, 21.5, 25.5, 1.4), ink);
        p.flat(capsule(34.5, 22.5, 26.5, 25.5, 1.4), ink);
        break;
    }
    case Triangle::purple: {
        // The wall follower: a banded cone that keeps its right hand out, feeling for the wall.
        const Colour base = rgb(160, 70, 220);
        // The arm is a capsule ending in a round hand. It is painted before the body so the body
        // hides where the arm joins it.
        p.body(united(capsule(35, 31, 42.5, 23, 2.4), circle(43.5, 20.5, 3.8)), body_shading(mix(base, rgb(255, 255, 255), 0.3)));
        p.body(triangle_shape(6), body_shading(base));
        const Field shape = triangle_shape(6);
        // This field is inside only where the body is more than 2.5 units deep and y lies within
        // 1.6 of 18.5. The result is a stripe 3.2 units tall that stops short of the rim and
        // bevel.
        p.flat([=](double x, double y) { return std::max(shape(x, y) + 2.5, std::abs(y - 18.5) - 1.6); },
               rgb(235, 180, 255));
        break;
    }
    case Triangle::cyan_ahead:
    case Triangle::cyan_behind: {
        // The ambushers: a chevron on the brow points where they aim, ahead or behind the player.
        const bool ahead = kind == Triangle::cyan_ahead;
        const Colour base = ahead ? rgb(40, 220, 230) : rgb(30, 170, 140);
        p.body(triangle_shape(6), body_shading(base));
        const double y = ahead ? 19 : 16;
        // The sign of tip flips the chevron. Ahead (tip -5 at y 19), both arms run from y 21.5 up
        // to 16.5 at the middle, so the chevron points up. Behind (tip 5 at y 16), they run from
        // 13.5 down to 18.5, so it points down.
        const double tip = ahead ? -5 : 5;
        p.flat(united(capsule(18.5, y - tip / 2, 24, y + tip / 2, 1.3), capsule(29.5, y - tip / 2, 24, y + tip / 2, 1.3)),
               ink);
        break;
    }
    }
    return p.picture;
}

Picture triangle_eyes(int frame, double scale) {
    Painter p(scale);
    // Frame 1 widens each eye by 0.3 and heightens it by 0.6.
    const double grow = frame == 1 ? 0.6 : 0;
    for (double x : {18.5, 29.5}) p.body(ellipse(x, triangle_eye_y, 4.6 + grow / 2, 5.4 + grow), eye_shading());
    return p.picture;
}

Picture triangle_pupil(double scale) {
    Painter p(scale);
    // The pupils sit 0.5 below the eye centres.
    for (double x : {18.5, 29.5}) pupil(p, x, triangle_eye_y + 0.5, 2.6);
    return p.picture;
}

Picture slider_body(Slider kind, double scale) {
    Painter p(scale);
    const bool across = kind == Slider::east_west || kind == Slider::red_horizontal;
    const bool red = kind == Slider::red_horizontal || kind == Slider::red_vertical;
    // Both boxes are 44 by 28 units with rounding 9, laid either across or upright.
    const Field shape = across ? box(2, 10, 46, 38, 9) : box(10, 2, 38, 46, 9);
    // Red hunters are red in either orientation. The other sliders are orange when they go across
    // and pink when they go up and down.
    const Colour base = red ? rgb(200, 24, 40) : across ? rgb(250, 150, 30) : rgb(240, 90, 180);
    p.body(shape, body_shading(base));
    // Arrows at both ends show the way it slides; the red hunters have double arrows for their speed.
    const Colour mark = red ? rgb(255, 220, 60) : scaled(base, 0.55);
    const auto arrow = [&](double x, double y, double dx, double dy) {
        // (nx, ny) is the direction (dx, dy) turned by a right angle. Each arrow is a triangle
        // with its tip 3.5 units ahead and its base 2 units behind, spanning 3.5 units to each
        // side.
        const double nx = -dy, ny = dx;
        p.flat(polygon({x + 3.5 * dx, y + 3.5 * dy, x - 2 * dx + 3.5 * nx, y - 2 * dy + 3.5 * ny, x - 2 * dx - 3.5 * nx,
                        y - 2 * dy - 3.5 * ny}),
               mark);
    };
    const double first = red ? 9.5 : 7.5;
    for (int side : {-1, 1}) {
        // For plain sliders first is 7.5, so the arrows sit at 7.5 and 40.5. For red sliders they
        // sit at 9.5 and 38.5, and the second arrow is 5 units further in, at 14.5 and 33.5.
        const double along = 24 + side * (24 - first);
        if (across) {
            arrow(along, 24, side, 0);
            if (red) arrow(along - side * 5, 24, side, 0);
        } else {
            arrow(24, along, 0, side);
            if (red) arrow(24, along - side * 5, 0, side);
        }
    }
    return p.picture;
}

Picture slider_eyes(int frame, double scale) {
    Painter p(scale);
    // These are the eye half-sizes: frame 0 is 5 by 4.2 (wide), frame 1 is 4.3 by 4.8, and frame 2
    // (or any higher frame) is 3.8 by 5.6 (tall).
    const double w = frame == 0 ? 5 : frame == 1 ? 4.3 : 3.8;
    const double h = frame == 0 ? 4.2 : frame == 1 ? 4.8 : 5.6;
    for (double x : {18.5, 29.5}) p.body(box(x - w, slider_eye_y - h, x + w, slider_eye_y + h, 2.5), eye_shading());
    return p.picture;
}

Picture slider_pupil(bool tall, double scale) {
    Painter p(scale);
    for (double x : {18.5, 29.5}) {
        p.flat(tall ? ellipse(x, slider_eye_y, 2.2, 3.2) : ellipse(x, slider_eye_y, 3.2, 2.2), pupil_blue);
        // As in pupil, the glint is only drawn at full scale or larger.
        if (scale >= 1) p.flat(circle(x - 0.8, slider_eye_y - 1, 0.7), white);
    }
    return p.picture;
}

Picture star_body(StarKind kind, double scale) {
    Painter p(scale);
    const Colour base = kind == StarKind::green ? rgb(60, 210, 80)
                        : kind == StarKind::red ? rgb(235, 50, 40)
                                                : rgb(245, 190, 30);
    Shading s = body_shading(base);
    s.bevel = 6;
    // A five-pointed star, grown by 1.5 to round its points, centred two units below the cell
    // middle.
    p.body(grown(star(24, 26, 21, 10, 5), 1.5), s);
    // The eye whites are part of the body picture; only the pupil is a separate layer.
    for (double x : {19.0, 29.0}) p.body(ellipse(x, star_eye_y, 4.6, 5), eye_shading());
    switch (kind) {
    case StarKind::green:  // the runner grins
        // The box removes everything of the circle above y 31.5. That leaves the lower arc from
        // 31.5 to 34.1, which reads as a grin.
        p.flat(cut(circle(24, 30.5, 3.6), box(18, 25, 30, 31.5)), ink);
        break;
    case StarKind::gold:  // the hunter frowns under heavy brows
        p.flat(capsule(15.5, 17.5, 22, 19.5, 1.2), ink);
        p.flat(capsule(32.5, 17.5, 26, 19.5, 1.2), ink);
        // Here the box removes the circle below y 33.5. That leaves the top cap from 31.6 to 33.5,
        // which reads as a frown.
        p.flat(cut(circle(24, 35, 3.4), box(18, 33.5, 30, 40)), ink);
        break;
    case StarKind::red:  // the charger bares its fangs
        p.flat(box(20, 31, 28, 33.5, 1), ink);
        // The two fangs are white triangles hanging from the mouth bar down to y 35.5.
        p.flat(polygon({21, 32, 23, 32, 22, 35.5}), white);
        p.flat(polygon({25, 32, 27, 32, 26, 35.5}), white);
        break;
    }
    return p.picture;
}

Picture star_pupil(double scale) {
    Painter p(scale);
    for (double x : {19.0, 29.0}) pupil(p, x, star_eye_y + 0.5, 2.1);
    return p.picture;
}

Picture power_star(int frame, double scale) {
    Painter p(scale);
    const double turn = frame == 0 ? 0 : pi / 4;
    const double size = frame == 0 ? 22 : 19;
    // Glints around the star.
    for (int i = 0; i < 4; ++i) {
        // With four points, the star's tips lie on the angles turn + k * pi / 2. These glints sit
        // pi / 4 off those angles, between the tips, and turn with them from one frame to the
        // next.
        const double a = turn + pi / 4 + i * pi / 2;
        const double d = frame == 0 ? 17 : 20;
        p.flat(star(24 + d * std::cos(a), 24 + d * std::sin(a), frame == 0 ? 3.5 : 2.5, 1, 4), rgb(255, 255, 200));
    }
    Shading glow = body_shading(rgb(255, 200, 40));
    glow.bevel = 7;
    glow.outline = rgb(190, 70, 0);
    p.body(star(24, 24, size, size * 0.3, 4, turn), glow);
    Shading core = body_shading(rgb(255, 255, 235));
    core.bevel = 4;
    core.outline = clear;
    // The core is turned a further pi / 4, so its points fall between the points of the outer
    // star.
    p.body(star(24, 24, size * 0.45, size * 0.2, 4, turn + pi / 4), core);
    return p.picture;
}

namespace {

const Colour player_yellow = rgb(252, 212, 40);
const Colour player_green = rgb(70, 230, 90);

Field player_head() { return circle(24, 22, 16); }

}  // namespace

Picture player_body(bool powered, int frame, double scale) {
    Painter p(scale);
    const Colour base = powered ? player_green : player_yellow;
    if (powered) {
        // A ring of sparkles turns around the powered player.
        for (int i = 0; i < 6; ++i) {
            // Six sparkles 60 degrees apart. The ring advances 15 degrees per frame, so four
            // frames give a steady turn.
            const double a = i * pi / 3 + frame * pi / 12;
            p.flat(star(24 + 21 * std::cos(a), 23 + 21 * std::sin(a), 3.2, 1.1, 4), rgb(200, 255, 160));
        }
    }
    // Walking: each foot in turn steps forward (lower and bigger) while the other lifts.
    const double step = frame == 0 ? 1.5 : frame == 2 ? -1.5 : 0;
    const Colour feet = powered ? rgb(30, 140, 60) : rgb(230, 110, 30);
    p.body(ellipse(16.5, 39.5 + step, 5.5, 3.8), body_shading(feet));
    p.body(ellipse(31.5, 39.5 - step, 5.5, 3.8), body_shading(feet));
    // The small stalk above the head is painted first, so the head covers its root. It is 15%
    // darker than the head.
    p.body(capsule(24, 7, 28, 2.5, 1.6), body_shading(scaled(base, 0.85)));
    p.body(player_head(), body_shading(base));
    return p.picture;
}

Picture player_face(bool powered, int direction, double scale) {
    Painter p(scale);
    const Colour base = powered ? player_green : player_yellow;
    p.body(player_head(), body_shading(base));
    // Faces are drawn for looking right or down; left mirrors right.
    const bool side = direction != 2;
    const double ex0 = side ? 25 : 18.5, ex1 = side ? 34 : 29.5;
    const double ey = side ? 18 : 20;
    // The pupils are pushed 1.3 units towards where the player looks: right for the side face,
    // down for the front face.
    const double look_x = side ? 1.3 : 0, look_y = side ? 0 : 1.3;
    for (double x : {ex0, ex1}) {
        p.body(ellipse(x, ey, side ? 3.3 : 3.8, 4.6), eye_shading());
        pupil(p, x + look_x, ey + look_y, 2);
    }
    if (powered) {
        for (double x : {ex0, ex1}) p.flat(capsule(x - 3.5, ey - 6.5, x + 3, ey - 4.8, 1.2), ink);
    }
    if (side) {
        // The box cuts away the top of the circle up to y 26.5, leaving the lower arc as the
        // mouth. When powered, a white bar along the mouth adds teeth.
        p.flat(cut(circle(32, 26, 5), box(24, 18, 40, 26.5)), ink);
        if (powered) p.flat(box(28.5, 26.7, 35.5, 28, 0.4), white);
    } else {
        p.flat(cut(circle(24, 27, 6), box(14, 20, 34, 27.5)), ink);
        if (powered) p.flat(box(19.5, 27.7, 28.5, 29, 0.4), white);
    }
    // The left-facing picture (direction 3) is the right-facing one mirrored.
    return direction == 3 ? flipped_x(p.picture) : p.picture;
}

Picture player_death(int frame) {
    Painter p(1);
    // Each eye is an X made of two crossing capsules.
    const auto cross_eyes = [&](double y, double spread) {
        for (double x : {24 - spread, 24 + spread}) {
            p.flat(capsule(x - 2.5, y - 2.5, x + 2.5, y + 2.5, 1), ink);
            p.flat(capsule(x - 2.5, y + 2.5, x + 2.5, y - 2.5, 1), ink);
        }
    };
    switch (frame) {
    case 0:  // struck: eyes crossed out, mouth agape
        p.body(ellipse(16.5, 39.5, 5.5, 3.8), body_shading(rgb(230, 110, 30)));
        p.body(ellipse(31.5, 39.5, 5.5, 3.8), body_shading(rgb(230, 110, 30)));
        p.body(player_head(), body_shading(player_yellow));
        cross_eyes(19, 5.5);
        p.flat(ellipse(24, 29, 3, 3.5), ink);
        break;
    case 1:  // squashed flat
        p.body(ellipse(24, 33, 20, 11), body_shading(player_yellow));
        cross_eyes(31, 6.5);
        break;
    case 2:  // broken into pieces flying apart
        for (int i = 0; i < 4; ++i) {
            const double a = pi / 4 + i * pi / 2;
            // The four pieces are centred 9 units out from (24, 28) on the diagonals.
            const double cx = 24 + 9 * std::cos(a), cy = 28 + 9 * std::sin(a);
            Field piece = [=](double x, double y) {
                const double d = std::hypot(x - cx, y - cy) - 8;
                const double inward = -((x - cx) * std::cos(a) + (y - cy) * std::sin(a)) - 1;
                // The piece is the disc of radius 8 around its centre, kept only where the offset
                // along a is above -1 and the offset along a + pi / 2 is above -4. This clips off
                // the side of the disc facing the middle, so each piece looks broken away.
                return std::max(d, std::max(inward, -((x - cx) * std::cos(a + pi / 2) + (y - cy) * std::sin(a + pi / 2)) - 4));
            };
            p.body(piece, body_shading(player_yellow));
        }
        break;
    // Frame 3, and any frame past it, shows the smoke.
    default:  // a last puff of smoke and crumbs
        for (int i = 0; i < 5; ++i) {
            const double a = i * 2 * pi / 5 + 0.4;
            // The five puffs lie on an ellipse 8 units wide and 6 units tall, and the crumbs
            // further out on one 19 by 16 units.
            p.body(circle(24 + 8 * std::cos(a), 28 + 6 * std::sin(a), 5), body_shading(rgb(150, 150, 165)));
        }
        for (int i = 0; i < 6; ++i) {
            const double a = i * pi / 3;
            p.flat(circle(24 + 19 * std::cos(a), 28 + 16 * std::sin(a), 1.6), player_yellow);
        }
        break;
    }
    return p.picture;
}

}  // namespace morvane::kelm::art
