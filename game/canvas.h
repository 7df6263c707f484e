// The drawing context over a 32-bit surface: sprites, font text, fills and
// frames, all clipped to the canvas.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/sprites.h"

namespace morvane::kelm {

// A plain record over a surface it does not own, made anew for each frame.
// Coordinates given to the operations are canvas coordinates: canvas point
// (x, y) is surface pixel (x - origin_x, y - origin_y), and drawing is limited
// to surface pixels 0 <= x < width, 0 <= y < height.
//
// Clipping a rectangle: translate it by the origin; where its left or top edge
// lies below 0, cut that much off it (and off the source's left or top when
// there is a source); then shorten it to end at width and height at most.
// Nothing happens when its width or height is then 0 or less.
struct Canvas {
    SDL_Surface* surface;
    int origin_x;
    int origin_y;
    int width;
    int height;
    std::uint32_t spare_mask;  // bits of a pixel that belong to no colour channel
    std::uint32_t red_mask;
    std::uint32_t green_mask;
    std::uint32_t blue_mask;
    int red_shift;  // lowest set bit of the mask; 0 for an empty mask
    int green_shift;
    int blue_shift;
    int red_loss;  // 8 - bits of the mask; 8 for an empty mask
    int green_loss;
    int blue_loss;

    // The whole surface, origin (0, 0). The game draws each frame this way.
    explicit Canvas(SDL_Surface* s);
    // The values as given.
    Canvas(SDL_Surface* s, int origin_x, int origin_y, int width, int height);

    // The part of parent at canvas rectangle (x, y, w, h), cut to the parent's
    // top-left corner and to its width and height.
    static Canvas sub_canvas(const Canvas& parent, int x, int y, int w, int h);

    // Sets masks, shifts and losses from the surface's pixel format. When the
    // colour masks fill every bit of the pixel, the widest channel gives up
    // its lowest bit (blue before red before green among equals) so that a
    // spare bit remains.
    void analyse_format();

    // The pixel of 8-bit channel values in this canvas's format; spare bits 0.
    std::uint32_t map_rgb(int r, int g, int b) const;
    // The 8-bit channel values of a pixel, the lost low bits 0.
    std::uint32_t red_of(std::uint32_t pixel) const;
    std::uint32_t green_of(std::uint32_t pixel) const;
    std::uint32_t blue_of(std::uint32_t pixel) const;
    std::uint32_t get_spare_mask() const;

    // Turns (x, y) into surface coordinates in place; answers whether it lies
    // inside the drawing limits.
    bool contains(int& x, int& y) const;
    // Clip in place (the rule above); answer whether anything remains.
    bool clip_rect(int& x, int& y, int& w, int& h) const;
    bool clip_blit(int& x, int& y, int& source_x, int& source_y, int& w, int& h) const;

    // Fills the clipped rectangle; works whatever drawing_lost says.
    void fill_rect(int x, int y, int w, int h, std::uint32_t pixel) const;
    // A one-pixel outline: top, bottom, left, right edges, each clipped.
    void frame_rect(int x, int y, int w, int h, std::uint32_t pixel) const;

    // Copies sprite n (0 to 133) with its top-left corner at (x, y), clipped,
    // transparent pixels skipped. Nothing while drawing_lost is set; a missing
    // sprite or a copy answering -2 sets it.
    void draw_sprite(int x, int y, int n) const;
    // The w x h part of sprite n at (source_x, source_y). A missing sprite is
    // noticed only when something remains after clipping.
    void draw_sprite_part(int x, int y, int n, int source_x, int source_y, int w, int h) const;
    // A NUL-terminated text in 16 x 16 glyphs of sprite font, one glyph per
    // byte on a 16-pixel grid; byte 10 starts a new line 16 pixels down at x.
    // Nothing is drawn while drawing_lost is set.
    void draw_text(int x, int y, const char* text, int font = font_sprite) const;

    // Copy another surface, or a part of it, clipped, whatever drawing_lost
    // says; answer the media layer's result of the copy (0 when nothing
    // remains after clipping).
    int blit_surface(int x, int y, SDL_Surface* other) const;
    int blit_surface_part(int x, int y, SDL_Surface* other, int source_x, int source_y, int w,
                          int h) const;
};

}  // namespace morvane::kelm
