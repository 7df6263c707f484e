// Pictures with a transparent colour, and the shape and shading helpers the game's art is drawn with.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace morvane::kelm::art {

// Colours are 0x00RRGGBB; `clear` marks a transparent pixel.
using Colour = std::uint32_t;
constexpr Colour clear = 0xFF000000u;

constexpr Colour rgb(int r, int g, int b) {
    return (Colour(r & 0xFF) << 16) | (Colour(g & 0xFF) << 8) | Colour(b & 0xFF);
}
int red_of(Colour c);
int green_of(Colour c);
int blue_of(Colour c);
// a at t = 0, b at t = 1; t is clamped.
Colour mix(Colour a, Colour b, double t);
// Every channel times f, clamped to 0..255.
Colour scaled(Colour c, double f);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    Picture() = default;
    Picture(int w, int h, Colour fill = clear);

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Outside the picture reads as clear and writes are dropped.
    Colour at(int x, int y) const;
    void set(int x, int y, Colour c);
    bool opaque(int x, int y) const { return at(x, y) != clear; }

    // Copies the opaque pixels of `other` with its corner at (x, y).
    void paste(const Picture& other, int x, int y);
};

constexpr double pi = 3.14159265358979323846;

// A signed distance in pixels at a point: negative inside a shape, positive outside.
using Field = std::function<double(double x, double y)>;

Field circle(double cx, double cy, double r);
Field ellipse(double cx, double cy, double rx, double ry);
Field box(double x0, double y0, double x1, double y1, double rounding = 0);
Field capsule(double ax, double ay, double bx, double by, double r);
// Any simple polygon, corners in order.
Field polygon(std::vector<double> xy);
// A star of `points` tips around (cx, cy), the first tip straight up (turned by `turn` radians).
Field star(double cx, double cy, double outer, double inner, int points, double turn = 0);
Field united(Field a, Field b);
Field cut(Field a, Field b);  // a without b
Field grown(Field a, double by);

// How a shape is lit: a raised body with a bevel of `bevel` pixels, light from the upper left.
struct Shading {
    Colour base = rgb(128, 128, 128);
    double bevel = 6;        // width of the rounded rim
    double ambient = 0.45;   // brightness of a surface facing away from the light
    double gloss = 0.35;     // strength of the highlight
    int levels = 6;          // shades per body, 0 for smooth
    Colour outline = clear;  // 1-pixel rim drawn outside the shape, clear for none
    double outline_width = 1.0;
};

// Paints the pixels whose centres lie inside `shape` (and its outline).
void paint(Picture& picture, const Field& shape, const Shading& shading);
// Paints the inside of `shape` in one colour, no shading.
void paint_flat(Picture& picture, const Field& shape, Colour colour);
// Paints a shape given as a mask of the picture's size (true inside).
void paint_mask(Picture& picture, const std::vector<bool>& mask, const Shading& shading);

// The mirror image, left to right.
Picture flipped_x(const Picture& picture);
// A smaller copy by an integer factor: a block becomes opaque when at least half of it is, taking the
// mean of its opaque pixels.
Picture shrunk(const Picture& picture, int factor);
// A bigger copy by an integer factor, each pixel a block.
Picture enlarged(const Picture& picture, int factor);

// Smooth noise in 0..1 that repeats every `period` pixels in both directions, so tiles meet seamlessly.
double tile_noise(double x, double y, int period, int seed);
// A hash of integers to 0..1, for scattering details.
double hash01(int a, int b, int seed);

}  // namespace morvane::kelm::art
