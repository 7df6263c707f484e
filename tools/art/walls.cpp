// The wall styles: each map's wall is a relief (height and colour at every point) lit from the upper
// left. Every pattern repeats every 48 pixels, so neighbouring wall cells join into one surface.
#include "tools/art/walls.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace morvane::kelm::art {

namespace {

// One sample of the relief: relief() shades by the slope of height and by height itself; a glowing
// sample is painted in its own colour with no shading.
struct Texel {
    double height;
    Colour colour;
    bool glows = false;  // lit from within: no shading
};
using Surface = std::function<Texel(double x, double y)>;

// std::fmod keeps the sign of v, so negatives are moved up: -5 becomes 43, and 48 becomes 0.
// relief() samples half a pixel past the tile's edges, and wrapping makes those samples read the
// opposite edge, so the shading matches at the seams.
double wrap48(double v) {
    v = std::fmod(v, 48.0);
    return v < 0 ? v + 48 : v;
}

// Smooth noise with features `cell` pixels apart (48 / cell must be whole).
double noise(double x, double y, double cell, int seed) {
    // With cell 12, x / 12 spans 0 to 4 across the tile and the period is 4, so the noise repeats
    // every 48 pixels.
    return tile_noise(x / cell, y / cell, int(48 / cell), seed);
}

// The weights sum to 1, so the result stays in tile_noise's range 0..1; each octave gets its own
// seed so their features do not line up.
double fbm(double x, double y, int seed) {
    return 0.5 * noise(x, y, 12, seed) + 0.3 * noise(x, y, 6, seed + 1) + 0.2 * noise(x, y, 3, seed + 2);
}

// A rounded rim: 0 at the edge, rising to 1 at `width` inside.
double rim(double d, double width) {
    // A quarter-circle profile: d = width / 2 gives sqrt(0.75), about 0.87; negative d gives 0 and
    // anything past width gives 1.
    const double t = std::clamp(d / width, 0.0, 1.0);
    return std::sqrt(1 - (1 - t) * (1 - t));
}

// The distance to the nearest side, positive inside and negative outside: (3, 10) in the rectangle
// (0, 0, 48, 48) gives 3.
double inside_rect(double x, double y, double x0, double y0, double x1, double y1) {
    return std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y));
}

// Colour c made lighter or darker by v in 0..1 around the middle, by up to `amount`.
Colour vary(Colour c, double v, double amount) { return scaled(c, 1 + amount * (v - 0.5) * 2); }

// For each pixel centre, the height slope is taken by central differences half a pixel to each
// side, turned into a normal whose tilt grows with depth, and dotted with the light. A light
// vector with negative x and y lights surfaces whose height rises toward the lower right, as a
// bevel facing the upper left does.
Picture relief(const Surface& surface, double depth) {
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    Picture p(48, 48);
    // Surfaces only ever see coordinates in 0..48, so they need no wrapping of their own.
    const auto at = [&](double x, double y) { return surface(wrap48(x), wrap48(y)); };
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const Texel t = at(cx, cy);
            if (t.glows) {
                p.set(x, y, t.colour);
                continue;
            }
            const double hx = at(cx + 0.5, cy).height - at(cx - 0.5, cy).height;
            const double hy = at(cx, cy + 0.5).height - at(cx, cy - 0.5).height;
            double nx = -hx * depth, ny = -hy * depth, nz = 1;
            const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl, ny /= nl, nz /= nl;
            // Dividing by lz makes a flat surface give diffuse 1, so a flat top at height 1 gets
            // shade 1.0 and flat ground at height 0 gets 0.825; a slope facing away drops to 0.3.
            // Slopes facing the light can exceed 1, and scaled() clamps them.
            const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz) / lz;
            const double shade = 0.3 + 0.7 * diffuse * (0.75 + 0.25 * t.height);
            p.set(x, y, scaled(t.colour, shade));
        }
    }
    return p;
}

// Distances to the nearest and second nearest of a set of points that repeats every 48 pixels.
struct Nearest {
    // The large starting values are replaced by the first two distances; id is the index of the
    // nearest point.
    double d1 = 1e9, d2 = 1e9;
    int id = 0;
};

// Each point is also measured at its eight copies shifted by 48, so a cell that crosses the tile's
// edge continues into the next tile. With n points this costs 9n distances per sample, and d2 can
// come from another copy of the nearest point.
Nearest nearest(double x, double y, const std::vector<double>& points) {
    Nearest n;
    for (std::size_t i = 0; i < points.size() / 2; ++i) {
        for (int ox = -1; ox <= 1; ++ox) {
            for (int oy = -1; oy <= 1; ++oy) {
                const double d = std::hypot(x - points[2 * i] - 48 * ox, y - points[2 * i + 1] - 48 * oy);
                if (d < n.d1) {
                    // A new nearest point pushes the old nearest into second place.
                    n.d2 = n.d1, n.d1 = d, n.id = int(i);
                } else if (d < n.d2) {
                    n.d2 = d;
                }
            }
        }
    }
    return n;
}

// Jittered points, `per_side` x `per_side` of them.
std::vector<double> scattered(int per_side, double jitter, int seed) {
    // Points are stored interleaved as x, y. Each point starts at a cell centre and moves by up to
    // jitter / 2 of a cell: per_side 3 gives 16-pixel cells, and jitter 0.7 moves a point by up to
    // 5.6 pixels. The y offset uses seed + 17 so it differs from the x offset.
    std::vector<double> points;
    const double cell = 48.0 / per_side;
    for (int j = 0; j < per_side; ++j) {
        for (int i = 0; i < per_side; ++i) {
            points.push_back((i + 0.5 + jitter * (hash01(i, j, seed) - 0.5)) * cell);
            points.push_back((j + 0.5 + jitter * (hash01(i, j, seed + 17) - 0.5)) * cell);
        }
    }
    return points;
}

Colour pick(const std::vector<Colour>& palette, double v) {
    // Splits 0..1 into equal bands, one per colour: with three colours, 0.5 picks index 1, and v =
    // 1 is held at the last colour.
    return palette[std::min(palette.size() - 1, std::size_t(v * palette.size()))];
}

// ---- The patterns ----

Picture bricks(Colour brick, Colour mortar, double row_height, double brick_width, int seed, double joint = 2) {
    // Bricks per row, used below to keep the tone index within one row's bricks.
    const int columns = int(std::lround(48 / brick_width));
    return relief(
        [=](double x, double y) {
            const int row = int(y / row_height);
            // Odd rows are shifted half a brick, and the wrap carries the shift across the seam:
            // in row 1 with 24-pixel bricks, x = 0 gives u = 12.
            const double u = wrap48(x + (row % 2) * brick_width / 2);
            const int column = int(u / brick_width);
            const double lx = u - column * brick_width, ly = y - row * row_height;
            // Negative within joint / 2 of a brick's sides, so joint 2 leaves 1 pixel on each
            // brick and a 2-pixel mortar line between neighbours.
            const double d = inside_rect(lx, ly, joint / 2, joint / 2, brick_width - joint / 2, row_height - joint / 2);
            const double grain = fbm(x, y, seed);
            if (d < 0) return Texel{0, vary(mortar, grain, 0.15)};
            // The tone is hashed from row and column, so it is constant across one brick and
            // differs between bricks.
            const double tone = hash01(row, column % columns, seed);
            // The brick rises over 2.5 pixels from the joint, its top scaled by grain between 0.85
            // and 1.
            return Texel{rim(d, 2.5) * (0.85 + 0.15 * grain), vary(vary(brick, tone, 0.14), grain, 0.12)};
        },
        5);
}

// One raised block filling the cell; `kind` 0 plain with an inset panel, 2 dome button, 3 riveted
// plate, 4 a cross of two bars.
Picture block(Colour colour, int kind, int seed) {
    return relief(
        [=](double x, double y) {
            // Every kind starts as one block with a 5-pixel bevel; a kind not tested below stays a
            // plain block.
            const double d = inside_rect(x, y, 0.5, 0.5, 47.5, 47.5);
            const double grain = fbm(x, y, seed);
            double h = rim(d, 5);
            Colour c = vary(colour, grain, 0.06);
            // Past 11 pixels from the edge the height sinks by up to 0.6 over 2.5 pixels, leaving
            // the centre at 0.4 as an inset panel.
            if (kind == 0 && d > 11) h -= 0.6 * rim(d - 11, 2.5);
            if (kind == 0 && d > 11) c = scaled(c, 0.9);
            if (kind == 2) {
                const double r = std::hypot(x - 24, y - 24);
                // A dome of radius 13 rises by up to 1.2 in a fixed colour, whatever `colour` is;
                // the ring from 13 to 15.5 is a darker collar raised by 0.3.
                if (r < 13) h += 1.2 * std::sqrt(1 - (r / 13) * (r / 13)), c = rgb(220, 30, 60);
                if (r >= 13 && r < 15.5) h += 0.3, c = scaled(colour, 0.8);
            }
            if (kind == 3) {
                // Four rivets of radius 3, each 7 pixels in from a corner.
                for (double cx : {7.0, 41.0})
                    for (double cy : {7.0, 41.0}) {
                        const double r = std::hypot(x - cx, y - cy);
                        if (r < 3) h += std::sqrt(1 - (r / 3) * (r / 3)), c = scaled(colour, 1.2);
                    }
                // Noise sampled at (4x, y / 4 + x) is stretched so the tone varies in slanted
                // streaks.
                c = vary(c, noise(x * 4, y / 4 + x, 3, seed), 0.08);
            }
            if (kind == 4) {
                // Positive within 10 pixels of either centre line, giving a cross of bars 20
                // pixels wide; d > 6 keeps the bars off the bevel.
                const double bar = std::max(10 - std::abs(x - 24), 10 - std::abs(y - 24));
                if (bar > 0 && d > 6) h += 0.6 * rim(bar, 2), c = scaled(colour, 1.1);
            }
            return Texel{h, c};
        },
        6);
}

// Square tiles, `per_side` to a side, in one colour or checkered with a second.
Picture tiles(Colour a, Colour b, int per_side, Colour grout, int seed) {
    // per_side 2 gives 24-pixel tiles and per_side 4 gives 12-pixel tiles.
    const double size = 48.0 / per_side;
    return relief(
        [=](double x, double y) {
            const int i = int(x / size), j = int(y / size);
            // The 1-pixel margin on each tile leaves 2 pixels of grout between tiles.
            const double d = inside_rect(x - i * size, y - j * size, 1, 1, size - 1, size - 1);
            if (d < 0) return Texel{0, grout};
            // A checkerboard by tile parity; passing the same colour twice gives plain tiles.
            const Colour c = (i + j) % 2 == 0 ? a : b;
            // The seed varies with the tile, so each tile's glaze differs.
            const double glaze = noise(x, y, 6, seed + i + 7 * j);
            return Texel{rim(d, 2.5), vary(c, glaze, 0.08)};
        },
        5);
}

// Rounded stones set in mortar.
Picture stones(const std::vector<Colour>& palette, Colour mortar, int per_side, int seed, Colour moss = clear) {
    const std::vector<double> points = scattered(per_side, 0.7, seed);
    return relief(
        [=](double x, double y) {
            const Nearest n = nearest(x, y, points);
            // Half the gap between the two nearest distances approximates the distance to the
            // border between two stones; on the border d1 equals d2 and edge is 0.
            const double edge = (n.d2 - n.d1) / 2;
            const double grain = fbm(x, y, seed + 3);
            // Mortar fills edge < 1 on both sides of a border, about 2 pixels wide.
            if (edge < 1) return Texel{0, vary(mortar, grain, 0.2)};
            Colour c = vary(pick(palette, hash01(n.id, 1, seed)), grain, 0.18);
            // Moss covers only where moss is not clear and the noise plus some grain passes 0.62.
            if (moss != clear && noise(x, y, 8, seed + 9) + 0.3 * grain > 0.62) c = vary(moss, grain, 0.3);
            // The stone rises over 4 pixels from the mortar.
            return Texel{rim(edge - 1, 4) * (0.8 + 0.2 * grain), c};
        },
        6);
}

Picture planks(Colour wood, bool across, double plank, int seed) {
    return relief(
        [=](double x, double y) {
            // across true lays the planks along x, stacked in y; false turns them 90 degrees.
            const double along = across ? x : y, side = across ? y : x;
            const int row = int(side / plank);
            // Each plank gets one hashed joint position, so the joints of neighbouring planks are
            // staggered; the ends at 0 and 48 meet as the same joint.
            const double joint = wrap48(along + 48 * hash01(row, 0, seed));
            // The distance to the nearest plank side or joint, with 0.5 trimmed off each to leave
            // a gap.
            const double d = std::min({side - row * plank - 0.5, (row + 1) * plank - side - 0.5, joint - 0.5, 48 - joint - 0.5});
            // A sine across the plank, bent by noise, gives grain lines running along it.
            const double grain = std::sin((side + 3 * fbm(along, side, seed) + 2 * noise(along, side, 24, seed)) * 1.6);
            const Colour c = vary(vary(wood, hash01(row, 3, seed), 0.16), 0.5 + 0.5 * grain, 0.1);
            if (d < 0) return Texel{0, scaled(wood, 0.35)};
            return Texel{rim(d, 1.5), c};
        },
        4);
}

Picture diamond_plate(Colour metal, int seed) {
    return relief(
        [=](double x, double y) {
            // 12-pixel cells, with the lozenge's direction flipped by cell parity through s.
            const int i = int(x / 12), j = int(y / 12);
            const double cx = i * 12 + 6, cy = j * 12 + 6;
            const double s = (i + j) % 2 == 0 ? 1 : -1;
            // u runs along the lozenge's diagonal and v across it, both in pixels.
            const double u = ((x - cx) + s * (y - cy)) / std::sqrt(2.0), v = ((x - cx) - s * (y - cy)) / std::sqrt(2.0);
            // A capsule distance: a segment of half-length 3.5 with radius 1.6, negative inside.
            const double lozenge = std::hypot(std::max(std::abs(u) - 3.5, 0.0), v) - 1.6;
            const double h = lozenge < 0 ? rim(-lozenge, 1.2) : 0;
            const double brushed = noise(x, x * 0.2 + y, 3, seed);
            return Texel{h * 0.8, vary(metal, brushed, 0.1)};
        },
        4);
}

Picture honeycomb(Colour wax, Colour honey, int seed) {
    std::vector<double> points;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 2; ++i) points.push_back(i * 24 + (j % 2) * 12 + 6), points.push_back(j * 12 + 6);
    return relief(
        [=](double x, double y) {
            const Nearest n = nearest(x, y, points);
            const double edge = (n.d2 - n.d1) / 2;
            // The wax walls are the highest part; each cell sinks by up to 0.7 toward its middle.
            if (edge < 1.2) return Texel{1, vary(wax, fbm(x, y, seed), 0.1)};
            // cup grows from 0 at a cell's centre to 1 at 7 pixels, so the honey is brightest in
            // the middle.
            const double cup = std::min(1.0, n.d1 / 7);
            return Texel{1 - 0.7 * rim(edge - 1.2, 2.5), mix(honey, scaled(honey, 1.3), 1 - cup)};
        },
        5);
}

Picture scales(Colour a, Colour b, int seed) {
    return relief(
        [=](double x, double y) {
            // The scale of the lowest row that covers the point lies on top.
            for (int j = int(std::floor(y / 8)) + 2; j >= int(std::floor(y / 8)) - 1; --j) {
                // Rows are 8 pixels apart, so the loop tests the two rows below the point's row,
                // its own row and the one above.
                const double cy = j * 8 - 4;
                // % keeps the sign of j, so adding 2 before the second % gives 0 or 1 for negative
                // rows too; odd rows are shifted 6 pixels.
                const double offset = (((j % 2) + 2) % 2) * 6;
                // The centre in that row nearest to x, on a 12-pixel spacing.
                const double cx = std::round((x - offset) / 12) * 12 + offset;
                const double r = std::hypot(x - cx, y - cy);
                // Only the part of a circle below its centre, less 1 pixel, counts as the scale.
                if (r < 9 && y > cy - 1) {
                    // Keying the colour by the wrapped centre and j mod 6 gives copies of the same
                    // scale across a seam the same colour; six rows of 8 pixels make 48.
                    const Colour c = mix(a, b, hash01(int(wrap48(cx)), ((j % 6) + 6) % 6, seed) * 0.7 + (r / 9) * 0.3);
                    // The scale rises from its rim, and the factor from 0.6 to 1 lifts its outer
                    // part.
                    return Texel{rim(9 - r, 4) * (0.6 + 0.4 * (r / 9)), c};
                }
            }
            return Texel{0, scaled(a, 0.4)};
        },
        5);
}

Picture hedge(Colour leaf, int seed) {
    return relief(
        [=](double x, double y) {
            // The weights sum to 1, so h stays in 0..1, and the leaf colour runs from dark to
            // light with height.
            const double h = 0.55 * noise(x, y, 4, seed) + 0.3 * noise(x, y, 2, seed + 1) + 0.15 * noise(x, y, 8, seed + 2);
            Colour c = mix(scaled(leaf, 0.45), scaled(leaf, 1.25), h);
            // Each 3x3 block holds a berry only when its hash passes 0.985.
            if (hash01(int(x / 3), int(y / 3), seed) > 0.985) c = rgb(240, 60, 80);  // a few berries
            return Texel{h, c};
        },
        9);
}

Picture crystal(Colour ice, int per_side, int seed) {
    const std::vector<double> points = scattered(per_side, 0.8, seed);
    return relief(
        [=](double x, double y) {
            const Nearest n = nearest(x, y, points);
            const double edge = (n.d2 - n.d1) / 2;
            const double tilt_x = hash01(n.id, 5, seed) - 0.5, tilt_y = hash01(n.id, 6, seed) - 0.5;
            // Each crystal is a flat plane tilted by hashed amounts, so neighbouring crystals
            // catch the light differently.
            const double facet = 0.5 + tilt_x * (x / 24) + tilt_y * (y / 24);
            Colour c = vary(ice, hash01(n.id, 7, seed), 0.18);
            // Borders between crystals are drawn near white.
            if (edge < 0.8) c = rgb(240, 250, 255);
            return Texel{facet + 0.3 * rim(edge, 2), c};
        },
        4);
}

Picture lava_rock(Colour rock, Colour fire, int seed) {
    // Nine jittered cells, each a block of rock.
    const std::vector<double> points = scattered(3, 0.8, seed);
    return relief(
        [=](double x, double y) {
            const Nearest n = nearest(x, y, points);
            const double edge = (n.d2 - n.d1) / 2;
            const double grain = fbm(x, y, seed);
            // The cracks glow: at edge 0 the mix parameter 1.1 clamps to pure yellow, and at edge
            // 1 it is 0.1, nearly pure fire.
            if (edge < 1.1) return Texel{0, mix(fire, rgb(255, 240, 120), 1.1 - edge), true};
            Colour c = vary(rock, grain, 0.35);
            // From 1.1 to 2.2 the rock blends from fire into its own colour, so the glow spills
            // onto the rims.
            if (edge < 2.2) c = mix(fire, c, (edge - 1.1) / 1.1);
            return Texel{rim(edge - 1.1, 3) * (0.6 + 0.4 * grain), c};
        },
        6);
}

Picture circuit(Colour board, Colour copper, int seed) {
    // Several capsules run past 0 or 48, so a trace leaving one edge meets its continuation on the
    // opposite edge.
    const Field traces = united(
        united(united(capsule(24, -2, 24, 14, 1.4), capsule(24, 34, 24, 50, 1.4)),
               united(capsule(-2, 24, 14, 24, 1.4), capsule(34, 24, 50, 24, 1.4))),
        united(united(capsule(18, 14, 6, 2, 1), capsule(30, 34, 42, 46, 1)),
               united(capsule(-2, 6, 6, 6, 1), capsule(42, 46, 42, 50, 1))));
    const Field pads = united(united(circle(6, 2, 2.3), circle(42, 42, 2.3)), united(circle(8, 40, 2.3), circle(40, 8, 2.3)));
    const Field chip = box(14, 14, 34, 34, 1.5);
    return relief(
        [=](double x, double y) {
            // The parts are tested in order, chip, pins, pads, traces, board, and the first match
            // wins.
            const double c = chip(x, y);
            if (c < 0) {
                // A dark dot at (18, 18) on the chip.
                const bool dent = std::hypot(x - 18, y - 18) < 1.6;
                return Texel{0.8 * rim(-c, 1.5), dent ? rgb(20, 20, 24) : rgb(50, 50, 58)};
            }
            // The distance to a 5-pixel grid of pins. The pins sit within 3 pixels of the chip,
            // above and below it within its x span, and left and right of it within its y span.
            const double leg = std::min(std::abs(std::fmod(x - 14, 5.0) - 2.5), std::abs(std::fmod(y - 14, 5.0) - 2.5));
            if (c < 3 && leg < 1 && (x > 14 && x < 34 ? (y < 14 || y > 34) : (y > 14 && y < 34)))
                return Texel{0.3, rgb(200, 200, 210)};
            if (pads(x, y) < 0) return Texel{0.4, mix(copper, rgb(255, 255, 220), 0.3)};
            if (traces(x, y) < 0) return Texel{0.25, copper};
            return Texel{0, vary(board, noise(x, y, 3, seed), 0.08)};
        },
        5);
}

Picture basket_weave(Colour a, Colour b, int seed) {
    return relief(
        [=](double x, double y) {
            // 24-pixel squares whose strips alternate direction by parity; each square holds three
            // 8-pixel strips.
            const int i = int(x / 24), j = int(y / 24);
            const bool across = (i + j) % 2 == 0;
            const double lx = x - i * 24, ly = y - j * 24;
            const double along = across ? ly : lx;
            const int strip = int(along / 8);
            // The distance to the nearest strip side, with 0.6 trimmed off to leave a gap.
            const double d = std::min(along - strip * 8 - 0.6, (strip + 1) * 8 - along - 0.6);
            const double e = inside_rect(lx, ly, 0.5, 0.5, 23.5, 23.5);
            // The noise is stretched along the strip's direction.
            const double grain = noise(across ? x / 4 : x, across ? y : y / 4, 3, seed);
            if (d < 0 || e < 0) return Texel{0, scaled(a, 0.4)};
            // Strips alternate colour within a square, and the lower of the two distances sets the
            // bevel.
            return Texel{rim(std::min(d, e), 2), vary(strip % 2 ? a : b, grain, 0.12)};
        },
        5);
}

Picture weave(Colour warp, Colour weft, int seed) {
    return relief(
        [=](double x, double y) {
            // 8-pixel cells; the warp thread runs vertically through each cell's centre and the
            // weft horizontally.
            const int i = int(x / 8), j = int(y / 8);
            const double lx = x - i * 8 - 4, ly = y - j * 8 - 4;
            // Which thread lies on top alternates like a checkerboard.
            const bool warp_on_top = (i + j) % 2 == 0;
            const double wd = 3.4 - std::abs(lx), fd = 3.4 - std::abs(ly);
            const double grain = noise(x, y, 2, seed);
            // The upper thread spans heights 0.5 to 1 and the lower 0 to 0.5, so the crossing
            // shades as over and under.
            if (warp_on_top && wd > 0) return Texel{0.5 + 0.5 * rim(wd, 2.5), vary(warp, grain, 0.1)};
            if (fd > 0) return Texel{0.5 * rim(fd, 2.5) + (warp_on_top ? 0 : 0.5), vary(weft, grain, 0.1)};
            if (wd > 0) return Texel{0.5 * rim(wd, 2.5), vary(warp, grain, 0.1)};
            // The corners between threads are dark holes.
            return Texel{0, scaled(warp, 0.3)};
        },
        5);
}

Picture studs(Colour plastic) {
    return relief(
        [=](double x, double y) {
            const double d = inside_rect(x, y, 0.5, 0.5, 47.5, 47.5);
            // A low base plate at 0.4 with a 2-pixel bevel.
            double h = 0.4 * rim(d, 2);
            Colour c = plastic;
            for (double cx : {12.0, 36.0}) {
                for (double cy : {12.0, 36.0}) {
                    const double r = std::hypot(x - cx, y - cy);
                    // Four studs of radius 7, at 12 and 36 on each axis; a stud's height replaces
                    // the base.
                    if (r < 7) h = 0.4 + 0.6 * rim(7 - r, 1.5), c = scaled(plastic, 1.08);
                }
            }
            return Texel{h, c};
        },
        7);
}

Picture quilted(Colour cloth, Colour button) {
    return relief(
        [=](double x, double y) {
            // u and v run along the two diagonals; adding 48 keeps v positive.
            const double u = wrap48(x + y), v = wrap48(x - y + 48);
            // The distance to the nearest seam line, which falls every 24 in u; dividing by sqrt 2
            // below turns it into pixels, because u = x + y grows by 2 per diagonal pixel.
            const double du = std::min(std::fmod(u, 24.0), 24 - std::fmod(u, 24.0));
            const double dv = std::min(std::fmod(v, 24.0), 24 - std::fmod(v, 24.0));
            const double d = std::min(du, dv) / std::sqrt(2.0);
            // A button marks each place where two seams cross.
            if (du < 2.2 && dv < 2.2) return Texel{0.3, button};
            // The cushion swells over 7 pixels from its seams.
            return Texel{rim(d, 7), cloth};
        },
        7);
}

Picture crate(Colour wood, int seed) {
    return relief(
        [=](double x, double y) {
            // A 6-pixel frame around the face, raised to at least 0.9.
            const double d = inside_rect(x, y, 0.5, 0.5, 47.5, 47.5);
            const double grain = 0.5 + 0.5 * std::sin((x + 4 * fbm(x, y, seed)) * 1.3);
            // The distance to the diagonal x = y, in pixels; the brace is 8 pixels wide.
            const double diagonal = std::abs(x - y) / std::sqrt(2.0);
            if (d < 6) return Texel{0.9 + 0.1 * rim(d, 1.5), vary(scaled(wood, 0.85), grain, 0.1)};
            if (diagonal < 4) return Texel{0.7 + 0.1 * rim(4 - diagonal, 1), vary(wood, grain, 0.1)};
            const bool nail = std::hypot(std::fmod(x, 42.0) - 3, std::fmod(y, 42.0) - 3) < 1.2;
            if (nail) return Texel{1, rgb(200, 200, 200)};
            return Texel{0.2, vary(scaled(wood, 0.7), grain, 0.1)};
        },
        5);
}

Picture pipes(Colour metal, int seed) {
    return relief(
        [=](double x, double y) {
            const double r = 7;
            // A horizontal pipe on y = 16 and a vertical one on x = 34, both of radius 7.
            const double dy = std::abs(y - 16), dx = std::abs(x - 34);
            const double shine = noise(x, y, 6, seed);
            Texel t{0, scaled(metal, 0.35)};
            if (dy < r) t = Texel{0.6 * std::sqrt(1 - (dy / r) * (dy / r)), vary(metal, shine, 0.05)};
            // Tested after the horizontal pipe and starting at 0.6, the vertical pipe lies on top
            // where they cross.
            if (dx < r) t = Texel{0.6 + 0.4 * std::sqrt(1 - (dx / r) * (dx / r)), vary(metal, shine, 0.05)};
            // Equal to |y - 40| for y in 0..48, so a collar 1.5 pixels wider than the pipe rings
            // it around y = 40.
            const double flange = std::abs(std::fmod(y + 48, 48.0) - 40);
            if (dx < r + 1.5 && flange < 2) t = Texel{1.1, scaled(metal, 1.15)};
            if (dy < 2.5 && std::abs(x - 8) < 2.5) t = Texel{0.8, rgb(220, 220, 230)};  // a bolt
            return t;
        },
        6);
}

Picture marble(Colour stone, Colour vein, int seed) {
    return relief(
        [=](double x, double y) {
            // 24-pixel slabs, each with a 2-pixel bevel.
            const int i = int(x / 24), j = int(y / 24);
            const double d = inside_rect(x - i * 24, y - j * 24, 0.5, 0.5, 23.5, 23.5);
            // A sine along x + y with a 48-pixel period, bent by noise.
            const double swirl = std::sin((x + y) * pi / 24 + 6 * fbm(x, y, seed));
            // The vein colour shows only where |swirl| is below 0.25; elsewhere the mix is clamped
            // to plain stone.
            const Colour c = mix(vein, stone, std::min(1.0, std::abs(swirl) * 4));
            return Texel{rim(d, 2), c};
        },
        5);
}

Picture stained_glass(const std::vector<Colour>& palette, Colour lead, int seed) {
    const std::vector<double> points = scattered(3, 0.8, seed);
    return relief(
        [=](double x, double y) {
            const Nearest n = nearest(x, y, points);
            const double edge = (n.d2 - n.d1) / 2;
            // The lead lines are raised and shaded; only the glass glows.
            if (edge < 1.3) return Texel{1, lead};
            const Colour c = pick(palette, hash01(n.id, 2, seed));
            // The glass turns toward white near the lead, fading out by 6 pixels in, and is scaled
            // by noise.
            return Texel{0, mix(c, rgb(255, 255, 255), 0.35 * noise(x, y, 12, seed) * (1 - std::min(1.0, edge / 6))), true};
        },
        4);
}

Picture bookshelf(Colour shelf, const std::vector<Colour>& palette, int seed) {
    return relief(
        [=](double x, double y) {
            // Two shelf levels of 24 pixels; the bottom 4 pixels of each are the shelf board.
            const int level = int(y / 24);
            const double ly = y - level * 24;
            if (ly > 20) return Texel{0.9, vary(shelf, noise(x, y, 3, seed), 0.1)};
            // Books of varied width and height standing on the shelf.
            double left = 0;
            int book = 0;
            // Walks the books from the left, each 4 to 7 pixels wide, until reaching the book
            // holding x or one that would reach 48. The same hash keys give the same widths for
            // every x in the row.
            while (true) {
                const double width = 4 + std::floor(hash01(book, level, seed) * 4);
                if (x < left + width || left + width >= 48) break;
                left += width;
                ++book;
            }
            // The last book is cut to end at 48.
            const double width = std::min(4 + std::floor(hash01(book, level, seed) * 4), 48 - left);
            // Each book stands 3 to 8 pixels below the top of its level, leaving a dark gap.
            const double top = 3 + std::floor(hash01(book, level + 9, seed) * 6);
            if (ly < top) return Texel{0, scaled(shelf, 0.3)};
            const double across = (x - left) / width;
            const Colour c = pick(palette, hash01(book, level + 4, seed));
            const bool band = std::abs(ly - top - 3) < 1 || std::abs(ly - 17) < 0.8;
            // across runs from 0 to 1 over the book, so the sine rounds its spine.
            return Texel{0.6 * std::sin(across * pi), band ? rgb(230, 200, 90) : c};
        },
        3);
}

Picture facade(Colour wall_colour, Colour glass) {
    return relief(
        [=](double x, double y) {
            const int i = int(x / 24), j = int(y / 24);
            // Each 24-pixel bay holds a window from (6, 5) to (18, 19).
            const double d = inside_rect(x - i * 24, y - j * 24, 6, 5, 18, 19);
            if (d >= 0) {
                const bool bar = std::abs(x - i * 24 - 12) < 0.8 || std::abs(y - j * 24 - 12) < 0.8;
                // Windows whose hash passes 0.3 are lit and the others dimmed; the fixed seed
                // gives the same pattern every time.
                const bool lit = hash01(i, j, 3) > 0.3;
                const Colour pane = lit ? glass : scaled(glass, 0.45);
                // The panes glow and the cross bars are shaded; a band 1.5 pixels in from the
                // frame is lightened.
                return Texel{0, bar ? rgb(60, 50, 40) : mix(pane, rgb(255, 255, 255), d < 1.5 ? 0.2 : 0), !bar};
            }
            // A sill 2 pixels deep below each window.
            const double sill = inside_rect(x - i * 24, y - j * 24, 4, 19, 20, 21);
            if (sill >= 0) return Texel{0.6, scaled(wall_colour, 1.2)};
            // The wall rises over 1.5 pixels from the window's edge, since -d is positive outside
            // it.
            return Texel{0.3 + 0.2 * rim(-d, 1.5), vary(wall_colour, noise(x, y, 2, 4), 0.1)};
        },
        5);
}

Picture bamboo(Colour green) {
    return relief(
        [=](double x, double y) {
            // Four stalks, each 12 pixels wide with a radius of 5.2.
            const int stalk = int(x / 12);
            const double lx = x - stalk * 12 - 6;
            // Each stalk's joints are offset by 17 pixels, so they do not line up; the wrap keeps
            // them seamless.
            const double node = std::abs(wrap48(y + stalk * 17) - 20);
            const double r = 5.2;
            if (std::abs(lx) > r) return Texel{0, scaled(green, 0.3)};
            // A cylinder profile across the stalk.
            const double round = std::sqrt(1 - (lx / r) * (lx / r));
            if (node < 1.2) return Texel{round + 0.15, scaled(green, 0.75)};
            // The colour lightens toward each joint, up to 10 pixels away.
            return Texel{round, mix(scaled(green, 0.9), rgb(230, 240, 150), 0.2 * (1 - std::min(1.0, node / 10)))};
        },
        5);
}

Picture shingles(Colour clay, int seed) {
    return relief(
        [=](double x, double y) {
            // 12-pixel rows, odd rows shifted half a tile.
            const int row = int(y / 12);
            const double u = wrap48(x + (row % 2) * 6);
            const int column = int(u / 12);
            const double lx = u - column * 12, ly = y - row * 12;
            // Each tile is rounded at its lower end and overlaps the row below.
            const double bottom = 12 - std::max(0.0, 36 - (lx - 6) * (lx - 6)) / 36 * 4;
            const double d = std::min({lx - 0.5, 11.5 - lx, bottom - ly});
            if (d < 0) return Texel{0, scaled(clay, 0.35)};
            // The height climbs toward the lower end of the tile, which then stands above the next
            // row's upper end.
            return Texel{0.4 + 0.6 * ly / 12 * rim(d, 2),
                         vary(clay, hash01(row, column % 4, seed) * 0.6 + 0.4 * noise(x, y, 3, seed), 0.15)};
        },
        6);
}

Picture candy(Colour stripe, Colour cream) {
    return relief(
        [=](double x, double y) {
            // Diagonal stripes along x + y, 12 units each, so four stripes fit in the tile.
            const double t = wrap48(x + y) / 12;
            const int k = int(t);
            // The distance in t units is turned into pixels across the stripe by 12 / sqrt 2.
            const double d = std::min(t - k, k + 1 - t) * 12 / std::sqrt(2.0);
            return Texel{rim(d, 3.5), k % 2 ? stripe : cream};
        },
        5);
}

Picture bubbles(Colour base, Colour bubble, int seed) {
    const std::vector<double> points = scattered(4, 0.9, seed);
    return relief(
        [=](double x, double y) {
            const Nearest n = nearest(x, y, points);
            // Each bubble has a hashed radius from 3.5 to 6.5.
            const double r = 3.5 + 3 * hash01(n.id, 1, seed);
            // A hemisphere over the nearest point; the ground between bubbles stays low.
            if (n.d1 < r) return Texel{std::sqrt(1 - (n.d1 / r) * (n.d1 / r)), bubble};
            return Texel{0.2 * fbm(x, y, seed), vary(base, fbm(x, y, seed + 4), 0.3)};
        },
        6);
}

Picture polka(Colour base, Colour spot) {
    return relief(
        [=](double x, double y) {
            const double d = inside_rect(x, y, 0.5, 0.5, 47.5, 47.5);
            // Two grids of spots 16 pixels apart, the second offset by 8 on both axes; r is the
            // distance to the nearer spot centre.
            const double gx = std::fmod(x, 16.0) - 8, gy = std::fmod(y, 16.0) - 8;
            const double ox = std::fmod(x + 8, 16.0) - 8, oy = std::fmod(y + 8, 16.0) - 8;
            const double r = std::min(std::hypot(gx, gy), std::hypot(ox, oy));
            // The whole cell is raised with a 4-pixel bevel, and the spots stand 0.4 higher.
            if (r < 3.5) return Texel{rim(d, 4) + 0.4 * rim(3.5 - r, 1.5), spot};
            return Texel{rim(d, 4), base};
        },
        6);
}

Picture chainmail(Colour steel) {
    return relief(
        [=](double x, double y) {
            // The highest ring covering the point wins; where none covers it, the dark background
            // stays.
            Texel best{0, scaled(steel, 0.25)};
            for (int row = int(y / 8) - 1; row <= int(y / 8) + 1; ++row) {
                // k from -1 to 5 places centres from -12 to 66, so rings crossing either seam are
                // drawn.
                for (int k = -1; k <= 5; ++k) {
                    const double cx = k * 12 + (((row % 2) + 2) % 2) * 6, cy = row * 8 + 4;
                    // Rings of radius 4.5, solid within 1.7 of that circle.
                    const double ring = std::abs(std::hypot(x - cx, y - cy) - 4.5);
                    if (ring < 1.7) {
                        // Odd rows sit 0.3 higher, which makes the rings interlock. % gives -1 for
                        // row -1, so that row counts as odd, as its offset does.
                        const double h = std::sqrt(1 - (ring / 1.7) * (ring / 1.7)) + (row % 2 ? 0.3 : 0);
                        if (h > best.height) best = Texel{h, steel};
                    }
                }
            }
            return best;
        },
        5);
}

Picture harlequin(Colour a, Colour b) {
    return relief(
        [=](double x, double y) {
            // Turns the axes 45 degrees; adding 48 keeps v positive for the int cut.
            const double u = (x + y) / 2, v = (x - y) / 2 + 48;
            const int i = int(u / 12), j = int(v / 12);
            const double du = std::min(u - i * 12, (i + 1) * 12 - u), dv = std::min(v - j * 12, (j + 1) * 12 - v);
            // Scaling by sqrt 2 turns the distance in u or v into pixels.
            const double d = std::min(du, dv) * std::sqrt(2.0);
            // The first 0.6 pixels of each diamond form a dark seam.
            return Texel{rim(d - 0.6, 3), d < 0.6 ? scaled(a, 0.3) : ((i + j) % 2 ? a : b)};
        },
        5);
}

Picture chevrons(const std::vector<Colour>& palette) {
    return relief(
        [=](double x, double y) {
            // Adding |x mod 24 - 12| bends the horizontal bands into Vs 24 pixels wide.
            const double t = y + std::abs(std::fmod(x, 24.0) - 12);
            const double band = wrap48(t) / 8;
            const int k = int(band);
            const double d = std::min(band - k, k + 1 - band) * 8;
            // k runs from 0 to 5 over the six 8-pixel bands, so a six-colour palette shows each
            // colour once per tile.
            return Texel{rim(d - 0.5, 2.5), palette[std::size_t(k) % palette.size()]};
        },
        5);
}

Picture waves(Colour deep, Colour foam) {
    return relief(
        [=](double x, double y) {
            // A sine 3 pixels deep with a 24-pixel period bends the bands.
            const double t = y + 3 * std::sin(x * 2 * pi / 24);
            const double phase = wrap48(t) / 12;
            const double f = phase - std::floor(phase);
            // The colour shades from deep toward foam across each 12-pixel band and turns to full
            // foam in its last fifth.
            const Colour c = mix(deep, foam, f > 0.8 ? 1 : f * 0.6);
            return Texel{0.5 + 0.5 * std::sin(f * 2 * pi), c};
        },
        5);
}

Picture grate(Colour metal) {
    return relief(
        [=](double x, double y) {
            const double d = inside_rect(x, y, 0.5, 0.5, 47.5, 47.5);
            // Slots 3 pixels high every 8 pixels, cut only where d > 6, so a solid border remains.
            const double slot = std::abs(std::fmod(y, 8.0) - 4);
            if (d > 6 && slot < 1.5) return Texel{0, rgb(20, 22, 28)};
            const bool screw = std::hypot(std::fmod(x + 45, 42.0) - 3, std::fmod(y + 45, 42.0) - 3) < 1.6;
            return Texel{rim(d, 3) + (screw ? 0.4 : 0), screw ? rgb(200, 200, 210) : metal};
        },
        5);
}

Picture quatrefoil(Colour ground, Colour motif) {
    return relief(
        [=](double x, double y) {
            const double lx = std::fmod(x, 24.0) - 12, ly = std::fmod(y, 24.0) - 12;
            double r = 1e9;
            for (auto [cx, cy] : {std::pair{-4.0, 0.0}, {4.0, 0.0}, {0.0, -4.0}, {0.0, 4.0}})
                r = std::min(r, std::hypot(lx - cx, ly - cy) - 5);
            const double d = inside_rect(std::fmod(x, 24.0), std::fmod(y, 24.0), 0.6, 0.6, 23.4, 23.4);
            // The motif stands above the square, and the square above its 0.6-pixel joint.
            if (r < 0) return Texel{0.5 + 0.5 * rim(-r, 2), motif};
            if (d < 0) return Texel{0, scaled(ground, 0.5)};
            return Texel{0.5 * rim(d, 2), ground};
        },
        5);
}

Picture gem(Colour stone) {
    return relief(
        [=](double x, double y) {
            const double dx = std::abs(x - 24), dy = std::abs(y - 24);
            // The 1.08 factor on the diagonal term cuts the square's corners into an octagon.
            const double oct = std::max({dx, dy, (dx + dy) / std::sqrt(2.0) * 1.08});
            const double d = 23.5 - oct;
            // The height rises over the outer 9 pixels, then stays flat on the table.
            const double h = std::min(d / 9, 1.0);
            Colour c = stone;
            if (d > 9) c = mix(stone, rgb(255, 255, 255), 0.25);
            // A bright line marks where the bevel meets the table.
            if (std::abs(d - 9) < 0.6) c = mix(stone, rgb(255, 255, 255), 0.5);
            return Texel{h, c};
        },
        9);
}

Picture bark(Colour wood, int seed) {
    return relief(
        [=](double x, double y) {
            const double ridge = noise(x, y, 3, seed) * 0.5;
            // Dividing y by 6 stretches the noise into vertical ridges; r ranges from 0 to 0.8.
            const double r = 0.6 * noise(x, y / 6, 4, seed) + 0.4 * ridge;
            return Texel{r, mix(scaled(wood, 0.5), scaled(wood, 1.2), r)};
        },
        10);
}

Picture rope(Colour fibre) {
    return relief(
        [=](double x, double y) {
            const int band = int(y / 12);
            const double ly = y - band * 12 - 6;
            // Four ropes of 12 pixels, with a dark gap between them.
            if (std::abs(ly) > 5.5) return Texel{0, scaled(fibre, 0.3)};
            // The strands slant by 0.9 of ly, and band * 3 offsets each rope; adding 48 keeps the
            // fmod argument positive.
            const double twist = std::fmod(x + ly * 0.9 + 48 + band * 3, 6.0);
            const double strand = std::min(twist, 6 - twist);
            const double round = std::sqrt(1 - (ly / 5.5) * (ly / 5.5));
            return Texel{round * (0.5 + 0.5 * rim(strand - 0.3, 1.5)), strand < 0.5 ? scaled(fibre, 0.6) : fibre};
        },
        5);
}

Picture stars_panel(Colour ground, Colour gold) {
    // Built once, so each sample only evaluates the star in its own 24-pixel square.
    const Field five = star(12, 13, 8, 3.4, 5);
    return relief(
        [=](double x, double y) {
            const double lx = std::fmod(x, 24.0), ly = std::fmod(y, 24.0);
            const double d = inside_rect(x, y, 0.5, 0.5, 47.5, 47.5);
            const double s = five(lx, ly);
            if (s < 0) return Texel{rim(d, 3) + 0.6 * rim(-s, 1.5), gold};
            return Texel{rim(d, 3), vary(ground, noise(x, y, 6, 2), 0.1)};
        },
        6);
}

Picture mosaic(const std::vector<Colour>& palette, Colour grout, int seed) {
    return relief(
        [=](double x, double y) {
            const int i = int(x / 6), j = int(y / 6);
            // 6-pixel tiles, eight to a side, with 0.6 pixels of grout.
            const double d = inside_rect(x - i * 6, y - j * 6, 0.6, 0.6, 5.4, 5.4);
            if (d < 0) return Texel{0, grout};
            return Texel{rim(d, 1.2), pick(palette, hash01(i, j, seed))};
        },
        3);
}

Picture glowing_blocks(Colour stone, Colour glow) {
    return relief(
        [=](double x, double y) {
            const int i = int(x / 24), j = int(y / 24);
            const double d = inside_rect(x - i * 24, y - j * 24, 0, 0, 24, 24);
            // The glow is whitest at the joint: 0.5 at d = 0, falling to 0 at d = 1.5.
            if (d < 1.5) return Texel{0, mix(glow, rgb(255, 255, 255), 0.5 - d / 3), true};
            // From 1.5 to 3 the glow blends into the stone's colour.
            if (d < 3) return Texel{0, mix(glow, stone, (d - 1.5) / 1.5), true};
            return Texel{rim(d - 3, 3), vary(stone, noise(x, y, 6, 8), 0.2)};
        },
        5);
}

Picture pyramids(Colour colour, double size) {
    return relief(
        [=](double x, double y) {
            const double lx = std::fmod(x, size), ly = std::fmod(y, size);
            const double d = inside_rect(lx, ly, 0, 0, size, size);
            // The diagonals split each square into four triangles, and each gets its own tone.
            const int face = lx > ly ? (lx + ly > size ? 1 : 0) : (lx + ly > size ? 2 : 3);
            const double tone[] = {1.0, 0.96, 0.92, 1.04};
            // The height rises linearly from 0 at the edge to 1 at the centre.
            return Texel{d / (size / 2), scaled(colour, tone[face])};
        },
        6);
}

Picture domes(Colour colour, Colour ground) {
    return relief(
        [=](double x, double y) {
            const double lx = std::fmod(x, 24.0) - 12, ly = std::fmod(y, 24.0) - 12;
            const double r = std::hypot(lx, ly);
            // A hemisphere of radius 10.5 in each 24-pixel square.
            if (r < 10.5) return Texel{std::sqrt(1 - (r / 10.5) * (r / 10.5)), colour};
            return Texel{0, ground};
        },
        8);
}

}  // namespace

Picture wall(int map) {
    // Each call renders the tile afresh. Any number not listed, negatives included, falls to the
    // default.
    switch (map) {
    case 0: return bricks(rgb(190, 70, 50), rgb(200, 190, 170), 12, 24, 1);
    case 1: return block(rgb(50, 100, 230), 0, 2);
    case 2: return hedge(rgb(60, 170, 60), 3);
    case 3: return stones({rgb(150, 150, 150), rgb(125, 125, 130), rgb(170, 165, 155)}, rgb(70, 68, 64), 3, 4);
    case 4: return planks(rgb(190, 130, 70), true, 12, 5);
    case 5: return tiles(rgb(40, 170, 170), rgb(40, 170, 170), 2, rgb(220, 220, 210), 6);
    case 6: return pyramids(rgb(150, 80, 200), 24);
    case 7: return bricks(rgb(220, 180, 120), rgb(150, 120, 80), 24, 48, 8, 2.5);
    case 8: return diamond_plate(rgb(170, 175, 185), 9);
    case 9: return honeycomb(rgb(250, 200, 60), rgb(220, 130, 20), 10);
    case 10: return scales(rgb(60, 140, 50), rgb(210, 220, 80), 11);
    case 11: return studs(rgb(220, 40, 40));
    case 12: return crystal(rgb(150, 210, 250), 3, 13);
    case 13: return lava_rock(rgb(110, 90, 85), rgb(255, 110, 20), 14);
    case 14: return circuit(rgb(30, 120, 60), rgb(220, 170, 60), 15);
    case 15: return basket_weave(rgb(200, 150, 90), rgb(170, 120, 70), 16);
    case 16: return weave(rgb(60, 90, 200), rgb(230, 200, 70), 17);
    case 17: return quilted(rgb(240, 130, 180), rgb(120, 40, 80));
    case 18: return crate(rgb(200, 150, 80), 19);
    case 19: return pipes(rgb(210, 120, 70), 20);
    case 20: return marble(rgb(235, 235, 230), rgb(120, 120, 140), 21);
    case 21:
        return stained_glass({rgb(220, 40, 60), rgb(40, 90, 220), rgb(250, 200, 40), rgb(40, 170, 80), rgb(150, 60, 200)},
                             rgb(40, 36, 40), 22);
    case 22: return bricks(rgb(230, 200, 60), rgb(120, 100, 50), 8, 16, 23, 1.5);
    case 23: return block(rgb(150, 155, 165), 3, 24);
    case 24:
        return stones({rgb(140, 135, 120), rgb(120, 118, 110)}, rgb(60, 60, 50), 4, 25, rgb(90, 150, 60));
    case 25:
        return bookshelf(rgb(130, 80, 40),
                         {rgb(180, 40, 40), rgb(40, 80, 170), rgb(40, 140, 70), rgb(200, 150, 40), rgb(110, 50, 140),
                          rgb(220, 220, 200)},
                         26);
    case 26: return facade(rgb(160, 150, 140), rgb(250, 220, 110));
    case 27: return bamboo(rgb(120, 190, 70));
    case 28: return shingles(rgb(200, 90, 50), 29);
    case 29: return tiles(rgb(40, 60, 160), rgb(80, 200, 230), 4, rgb(20, 20, 40), 30);
    case 30: return candy(rgb(230, 40, 50), rgb(250, 245, 240));
    case 31: return bubbles(rgb(220, 90, 130), rgb(255, 180, 200), 32);
    case 32: return polka(rgb(240, 130, 30), rgb(255, 235, 180));
    case 33: return chainmail(rgb(190, 195, 205));
    case 34:
        return stones({rgb(150, 60, 60), rgb(130, 50, 55), rgb(170, 80, 70)}, rgb(50, 30, 30), 5, 35);
    case 35: return harlequin(rgb(210, 40, 50), rgb(240, 200, 60));
    case 36: return planks(rgb(120, 70, 40), false, 8, 37);
    case 37:
        return chevrons({rgb(230, 60, 60), rgb(240, 160, 40), rgb(240, 230, 60), rgb(60, 200, 90), rgb(60, 130, 230),
                         rgb(150, 80, 210)});
    case 38: return waves(rgb(30, 80, 200), rgb(200, 240, 255));
    case 39: return grate(rgb(120, 130, 140));
    case 40: return domes(rgb(60, 190, 130), rgb(30, 80, 60));
    case 41: return quatrefoil(rgb(230, 220, 190), rgb(40, 120, 180));
    case 42: return gem(rgb(160, 80, 220));
    case 43: return bark(rgb(140, 95, 60), 44);
    case 44: return rope(rgb(210, 180, 120));
    case 45: return stars_panel(rgb(30, 40, 120), rgb(250, 210, 60));
    case 46:
        return mosaic({rgb(240, 240, 230), rgb(60, 150, 220), rgb(30, 90, 180), rgb(240, 180, 60), rgb(220, 90, 60)},
                      rgb(50, 50, 60), 47);
    case 47: return block(rgb(40, 170, 100), 4, 48);
    case 48: return glowing_blocks(rgb(80, 50, 120), rgb(60, 230, 255));
    default: return block(rgb(240, 190, 50), 2, 50);  // the last map: gold set with a ruby
    }
}

}  // namespace morvane::kelm::art
