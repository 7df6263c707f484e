// Pictures, distance-field shapes and the raised-body shading used by all of the game's art.
#include "tools/art/picture.h"

#include <algorithm>
#include <cmath>

namespace morvane::kelm::art {

// A colour keeps red in bits 16 to 23, green in bits 8 to 15 and blue in bits 0 to 7.
int red_of(Colour c) { return (c >> 16) & 0xFF; }
int green_of(Colour c) { return (c >> 8) & 0xFF; }
int blue_of(Colour c) { return c & 0xFF; }

namespace {

// Results are rounded and clamped to 0 to 255, so a value like 300 or -4 cannot spill into a
// neighbouring channel.
int channel(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

}  // namespace

Colour mix(Colour a, Colour b, double t) {
    // Clamping t means mix never goes past its ends: t 0 gives a, t 1 gives b. Mixing a channel of
    // 200 with 100 at t 0.25 gives 175.
    t = std::clamp(t, 0.0, 1.0);
    const auto lerp = [t](int x, int y) { return channel(x + (y - x) * t); };
    return rgb(lerp(red_of(a), red_of(b)), lerp(green_of(a), green_of(b)), lerp(blue_of(a), blue_of(b)));
}

// A factor above 1 brightens each channel until it saturates at 255.
Colour scaled(Colour c, double f) {
    return rgb(channel(red_of(c) * f), channel(green_of(c) * f), channel(blue_of(c) * f));
}

Picture::Picture(int w, int h, Colour fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

Colour Picture::at(int x, int y) const {
    // Reads outside the picture give clear, so paste, shrunk and enlarged can read past the edges.
    if (!contains(x, y)) return clear;
    return pixels[std::size_t(y) * width + x];
}

void Picture::set(int x, int y, Colour c) {
    // Writes outside the picture are dropped, which crops shapes that reach past the edge.
    if (!contains(x, y)) return;
    pixels[std::size_t(y) * width + x] = c;
}

void Picture::paste(const Picture& other, int x, int y) {
    // Only pixels that other reports as opaque are copied, so the rest of this picture shows
    // through.
    for (int j = 0; j < other.height; ++j)
        for (int i = 0; i < other.width; ++i)
            if (other.opaque(i, j)) set(x + i, y + j, other.at(i, j));
}

Field circle(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}

Field ellipse(double cx, double cy, double rx, double ry) {
    // Scaled circle distance, corrected by the local stretch: close enough for pixel art.
    return [=](double x, double y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        const double k = std::hypot(u, v);
        // At the exact centre, k is 0 and the stretch below would divide by zero. The depth there
        // is taken as the smaller radius.
        if (k == 0) return -std::min(rx, ry);
        // stretch is the rate at which k changes per unit of distance. Dividing by it turns k - 1
        // into distance. For example, at cx + 2 rx on the axis, k is 2, stretch is 1 / rx, and the
        // result is rx, which is exact.
        const double stretch = std::hypot(u / rx, v / ry) / k;
        return (k - 1) / stretch;
    };
}

Field box(double x0, double y0, double x1, double y1, double rounding) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The half-sizes are shrunk by the rounding, and the rounding is taken off the distance again
    // below, which rounds the corners. For box(2, 10, 46, 38, 9), this gives hx 13 and hy 5.
    const double hx = (x1 - x0) / 2 - rounding, hy = (y1 - y0) / 2 - rounding;
    return [=](double x, double y) {
        const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        // Outside the inner box, only the Euclidean part counts. Inside it, the larger negative
        // offset gives the depth.
        return outside + std::min(std::max(qx, qy), 0.0) - rounding;
    };
}

Field capsule(double ax, double ay, double bx, double by, double r) {
    return [=](double x, double y) {
        const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        const double len2 = dx * dx + dy * dy;
        // t is the point's projection onto the segment, clamped to its ends. A segment of length
        // zero becomes a circle around a.
        const double t = len2 == 0 ? 0 : std::clamp((px * dx + py * dy) / len2, 0.0, 1.0);
        return std::hypot(px - dx * t, py - dy * t) - r;
    };
}

Field polygon(std::vector<double> xy) {
    return [xy = std::move(xy)](double x, double y) {
        const std::size_t n = xy.size() / 2;
        double best = 1e9;
        bool inside = false;
        // j trails i by one vertex and starts at the last vertex, so the closing edge is included.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
            const double ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
            const double t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0, 1.0);
            best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
            // Even-odd rule: each edge that straddles the point's row and crosses it to the right
            // of x flips inside. The straddle test fails first for a flat edge, so ey is never
            // zero in the division.
            if ((yi > y) != (yj > y) && x < xi + (y - yi) * ex / ey) inside = !inside;
        }
        return inside ? -best : best;
    };
}

Field star(double cx, double cy, double outer, double inner, int points, double turn) {
    std::vector<double> xy;
    for (int i = 0; i < 2 * points; ++i) {
        // Vertices alternate between the outer and inner radius every pi / points. With turn 0,
        // the first outer point is straight above the centre, at cy - outer.
        const double a = turn - pi / 2 + i * pi / points;
        const double r = i % 2 == 0 ? outer : inner;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    return polygon(std::move(xy));
}

Field united(Field a, Field b) {
    return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}

// The result is inside a and outside b.
Field cut(Field a, Field b) {
    return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}

// Subtracting from the distance moves the edge outward by `by` and rounds the corners.
Field grown(Field a, double by) {
    return [=](double x, double y) { return a(x, y) - by; };
}

namespace {

// Distances at pixel centres with their outward gradient.
struct DistanceGrid {
    int width, height;
    std::vector<double> d, gx, gy;
};

// Rounds to the nearest 1 / levels: with 5 levels, 0.63 becomes 0.6. Zero or negative levels leave
// the value unchanged.
double posterise(double v, int levels) {
    if (levels <= 0) return v;
    return std::round(v * levels) / levels;
}

void shade(Picture& picture, const DistanceGrid& grid, const Shading& s) {
    // Light from the upper left, a little in front of the picture.
    const double lx = -0.48, ly = -0.58, lz = 0.66;
    // The half-vector between the light and the viewer, who looks along z. It is used for the
    // highlight.
    const double hx = lx, hy = ly, hz = lz + 1;
    const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            const std::size_t i = std::size_t(y) * grid.width + x;
            const double d = grid.d[i];
            if (d >= 0) {
                // Pixels outside the shape are only touched by the rim, which lies within
                // outline_width of the edge.
                if (s.outline != clear && d < s.outline_width) picture.set(x, y, s.outline);
                continue;
            }
            // t grows from 0 at the edge to 1 at bevel depth. Deeper pixels are flat.
            const double t = std::min(-d / s.bevel, 1.0);
            double slope = 0;
            if (t < 1) {
                const double u = 1 - t;
                // u / sqrt(1 - u * u) is the slope of a quarter-round profile: steep at the edge
                // and flat at depth. It is capped at 2.5 and eased by 1.2, so at t 0.5 the slope
                // is 0.577 / 1.2, or 0.48. The 1e-6 floor avoids a division by zero at the edge.
                slope = std::min(u / std::sqrt(std::max(1 - u * u, 1e-6)), 2.5) / 1.2;
            }
            double gx = grid.gx[i], gy = grid.gy[i];
            const double gl = std::hypot(gx, gy);
            // Where the gradient is zero, the normal stays flat.
            if (gl > 0) gx /= gl, gy /= gl;
            double nx = gx * slope, ny = gy * slope, nz = 1;
            const double nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl, ny /= nl, nz /= nl;
            // Dividing by lz makes a flat top (normal 0, 0, 1) get exactly 1, so it shows the full
            // base colour.
            const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz) / lz;
            const double light = posterise(s.ambient + (1 - s.ambient) * diffuse, s.levels);
            const double h = std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn);
            // The highlight uses an exponent of 60 and is cut to 3 steps whenever the body is
            // posterised.
            const double specular = posterise(s.gloss * std::pow(h, 60), s.levels > 0 ? 3 : 0);
            picture.set(x, y, mix(scaled(s.base, light), rgb(255, 255, 255), specular));
        }
    }
}

DistanceGrid sample(const Picture& picture, const Field& shape) {
    DistanceGrid grid{picture.width, picture.height, {}, {}, {}};
    const std::size_t n = std::size_t(picture.width) * picture.height;
    grid.d.resize(n);
    grid.gx.resize(n);
    grid.gy.resize(n);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const std::size_t i = std::size_t(y) * picture.width + x;
            grid.d[i] = shape(px, py);
            // Central differences one unit wide give the outward direction of the field at each
            // pixel centre.
            grid.gx[i] = shape(px + 0.5, py) - shape(px - 0.5, py);
            grid.gy[i] = shape(px, py + 0.5) - shape(px, py - 0.5);
        }
    }
    return grid;
}

}  // namespace

void paint(Picture& picture, const Field& shape, const Shading& shading) {
    shade(picture, sample(picture, shape), shading);
}

void paint_flat(Picture& picture, const Field& shape, Colour colour) {
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (shape(x + 0.5, y + 0.5) < 0) picture.set(x, y, colour);
}

void paint_mask(Picture& picture, const std::vector<bool>& mask, const Shading& shading) {
    const int w = picture.width, h = picture.height;
    // The search reaches a little beyond the bevel. Pixels deeper than that keep the capped depth,
    // which is still past the bevel, so they shade as flat.
    const int reach = int(std::ceil(shading.bevel)) + 2;
    const auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && mask[std::size_t(y) * w + x];
    };
    DistanceGrid grid{w, h, std::vector<double>(std::size_t(w) * h), {}, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = in(x, y);
            double best = reach;
            for (int j = -reach; j <= reach; ++j)
                for (int i = -reach; i <= reach; ++i)
                    if (in(x + i, y + j) != inside) best = std::min(best, std::hypot(i, j));
            // Half a pixel is taken off so the edge lies between pixels. An inside pixel next to
            // an outside one gets -0.5, and that outside pixel gets 0.5.
            grid.d[std::size_t(y) * w + x] = inside ? 0.5 - best : best - 0.5;
        }
    }
    grid.gx.resize(grid.d.size());
    grid.gy.resize(grid.d.size());
    const auto d_at = [&](int x, int y) {
        // Clamping repeats the border values, so the differences at the picture's edges stay
        // defined.
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        return grid.d[std::size_t(y) * w + x];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            grid.gx[i] = (d_at(x + 1, y) - d_at(x - 1, y)) / 2;
            grid.gy[i] = (d_at(x, y + 1) - d_at(x, y - 1)) / 2;
        }
    }
    shade(picture, grid, shading);
}

Picture flipped_x(const Picture& picture) {
    Picture out(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) out.set(picture.width - 1 - x, y, picture.at(x, y));
    return out;
}

Picture shrunk(const Picture& picture, int factor) {
    // Integer division drops the rows and columns that would not fill a block.
    Picture out(picture.width / factor, picture.height / factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            int count = 0, r = 0, g = 0, b = 0;
            for (int j = 0; j < factor; ++j) {
                for (int i = 0; i < factor; ++i) {
                    const Colour c = picture.at(x * factor + i, y * factor + j);
                    if (c == clear) continue;
                    ++count, r += red_of(c), g += green_of(c), b += blue_of(c);
                }
            }
            // A pixel is kept only if at least half of its block is not clear, for example 2 of 4
            // when factor is 2. Its colour is the average of those pixels.
            if (count * 2 >= factor * factor) out.set(x, y, rgb(r / count, g / count, b / count));
        }
    }
    return out;
}

Picture enlarged(const Picture& picture, int factor) {
    Picture out(picture.width * factor, picture.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.set(x, y, picture.at(x / factor, y / factor));
    return out;
}

double hash01(int a, int b, int seed) {
    std::uint32_t h = std::uint32_t(a) * 0x8DA6B343u ^ std::uint32_t(b) * 0xD8163841u ^
                      std::uint32_t(seed) * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    // Keeps the low 24 bits and divides by 2 to the 24, which gives a value in [0, 1) that depends
    // only on a, b and seed.
    return (h & 0xFFFFFF) / double(0x1000000);
}

double tile_noise(double x, double y, int period, int seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const double tx = x - fx, ty = y - fy;
    // The wrap works for negative values too: -1 with a period of 8 gives 7. This makes the noise
    // repeat every period cells.
    const auto wrap = [period](int v) { return ((v % period) + period) % period; };
    const int x0 = wrap(int(fx)), y0 = wrap(int(fy)), x1 = wrap(int(fx) + 1), y1 = wrap(int(fy) + 1);
    // Smoothstep eases the blend, so the noise has no visible creases at the cell borders.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = hash01(x0, y0, seed) + (hash01(x1, y0, seed) - hash01(x0, y0, seed)) * sx;
    const double bottom = hash01(x0, y1, seed) + (hash01(x1, y1, seed) - hash01(x0, y1, seed)) * sx;
    return top + (bottom - top) * sy;
}

}  // namespace morvane::kelm::art
