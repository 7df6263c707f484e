// The sprite table: the game's 134 pictures, read once from "data/kelm/graphics",
// and the flag that stops all sprite and text drawing for good after a failure.
#pragma once

#include <SDL.h>

#include <cstdio>

#include "game/video.h"

namespace morvane::kelm {

constexpr int sprite_count = 134;
// The font: 16 x 16 glyphs of 16 x 16 pixels, glyph c at ((c & 15) * 16, (c >> 4) * 16).
constexpr int font_sprite = 2;
constexpr int glyph_size = 16;

// Set by the Canvas when a sprite to be drawn is missing or a copy reports -2;
// never cleared by the game. While set, sprites and texts are not drawn
// (rectangle fills still are). Tests may clear it.
extern bool drawing_lost;

// The layout the table keeps its pictures in: the frame surface's, so that
// drawing a sprite copies its pixels as they are instead of converting each
// one on every copy.
constexpr Uint32 sprite_pixel_format = frame_pixel_format;

// Sprite n (0 to 133), owned by the table; null when n is out of range or the
// picture is missing. Valid until the next load_sprites or free_sprites.
SDL_Surface* sprite(int n);

// Size of sprite n in pixels; 0 when it is missing, so screens that lay out
// pictures by their size keep going without the sprite file.
int sprite_width(int n);
int sprite_height(int n);

// Reads one image at the file's position: a 16-byte header whose bytes 12-13
// and 14-15 hold width and height (big-endian), then width x height 16-bit
// little-endian 5-5-5 pixels, 0x8000 alone meaning transparent. Answers a new
// 32-bit ARGB surface the caller owns (transparent pixels 0xFFFF00FF under a
// colour key), or null when the header is cut short, the file ends inside the
// pixels, or the surface cannot be made. The file is left after the image.
SDL_Surface* read_sprite(std::FILE* file);

// Frees the table, then fills entries 0 to 133 from "data/kelm/graphics" in the
// current working directory, each read_sprite's picture moved into
// sprite_pixel_format and keyed with its transparent colour whether or not it
// has transparent pixels. Answers false, leaving the table empty, when the
// file cannot be opened. Images the file does not hold whole stay null.
bool load_sprites();

// Frees every sprite present and empties the table.
void free_sprites();

}  // namespace morvane::kelm
