// The drawing context over a 32-bit surface.
#include "game/canvas.h"

namespace morvane::kelm {

namespace {

// Finds the index of the lowest set bit by shifting right until bit 0 is set; for example, 0xF800
// gives 11.
int lowest_bit(std::uint32_t mask)
{
    // An empty mask would never reach a set bit and would loop forever, so it answers 0 instead.
    if (mask == 0)
        return 0;
    int bit = 0;
    while ((mask & 1) == 0) {
        mask >>= 1;
        ++bit;
    }
    return bit;
}

int bit_count(std::uint32_t mask)
{
    int count = 0;
    // Each step clears the lowest set bit (mask & (mask - 1)), so the loop runs once per set bit;
    // 0x07E0 gives 6.
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

// Channels wider than 8 bits have a negative loss; shifting the other way
// keeps those formats from shifting by a negative amount.
std::uint32_t shift_right(std::uint32_t value, int bits)
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, so every bit is treated as
    // shifted out.
    if (bits >= 32 || bits <= -32)
        return 0;
    return bits >= 0 ? value >> bits : value << -bits;
}

// Negating the count reuses shift_right's guard for both directions.
std::uint32_t shift_left(std::uint32_t value, int bits)
{
    return shift_right(value, -bits);
}

// Which channel gives up its lowest bit when the colours fill the whole pixel:
// the widest, blue before red before green among equals.
std::uint32_t* losing_channel(std::uint32_t& red, std::uint32_t& green, std::uint32_t& blue)
{
    const int n_red = bit_count(red);
    const int n_green = bit_count(green);
    const int n_blue = bit_count(blue);
    // For RGB565 (5, 6 and 5 bits), blue and red lose to green's 6 bits, so green is chosen; with
    // 8, 8 and 8 bits blue wins the tie.
    if (n_blue >= n_red && n_blue >= n_green)
        return &blue;
    return n_red >= n_green ? &red : &green;
}

}  // namespace

// A null surface gives a 0 x 0 canvas, and analyse_format then leaves every mask empty.
Canvas::Canvas(SDL_Surface* s)
    : surface(s), origin_x(0), origin_y(0), width(s ? s->w : 0), height(s ? s->h : 0)
{
    analyse_format();
}

Canvas::Canvas(SDL_Surface* s, int origin_x, int origin_y, int width, int height)
    : surface(s), origin_x(origin_x), origin_y(origin_y), width(width), height(height)
{
    analyse_format();
}

Canvas Canvas::sub_canvas(const Canvas& parent, int x, int y, int w, int h)
{
    // The offsets are measured from the parent's origin. Any part left of or above it is cut off
    // the width or height; for example, left -5 with w 20 becomes left 0 with w 15.
    int left = x - parent.origin_x;
    int top = y - parent.origin_y;
    if (left < 0) {
        w += left;
        left = 0;
    }
    if (top < 0) {
        h += top;
        top = 0;
    }
    if (left + w > parent.width)
        w = parent.width - left;
    if (top + h > parent.height)
        h = parent.height - top;
    return Canvas(parent.surface, left, top, w, h);
}

void Canvas::analyse_format()
{
    const SDL_PixelFormat* format = surface ? surface->format : nullptr;
    std::uint32_t full = 0;
    red_mask = green_mask = blue_mask = 0;
    // With no format, full stays 0 and so equals the empty union. The losing-channel step then
    // clears a bit of an empty mask, which changes nothing.
    if (format) {
        switch (format->BytesPerPixel) {
        case 1: full = 0xFF; break;
        case 2: full = 0xFFFF; break;
        case 3: full = 0xFFFFFF; break;
        case 4: full = 0xFFFFFFFF; break;
        default: break;
        }
        red_mask = format->Rmask;
        green_mask = format->Gmask;
        blue_mask = format->Bmask;
    }
    if (full == (red_mask | green_mask | blue_mask)) {
        std::uint32_t* loser = losing_channel(red_mask, green_mask, blue_mask);
        *loser &= *loser - 1;
    }
    // For a 4-byte 8-8-8 format with no alpha mask, this leaves the top byte, 0xFF000000, as
    // spare.
    spare_mask = full ^ (red_mask | green_mask | blue_mask);
    red_shift = lowest_bit(red_mask);
    green_shift = lowest_bit(green_mask);
    blue_shift = lowest_bit(blue_mask);
    red_loss = 8 - bit_count(red_mask);
    green_loss = 8 - bit_count(green_mask);
    blue_loss = 8 - bit_count(blue_mask);
}

std::uint32_t Canvas::map_rgb(int r, int g, int b) const
{
    const auto channel = [](int value, int loss, int shift, std::uint32_t mask) {
        // RGB565 red with loss 3 and shift 11: 200 >> 3 = 25, and 25 << 11 = 0xC800, which is kept
        // inside 0xF800.
        return shift_left(shift_right(std::uint32_t(value) & 0xFF, loss), shift) & mask;
    };
    return channel(r, red_loss, red_shift, red_mask) |
           channel(g, green_loss, green_shift, green_mask) |
           channel(b, blue_loss, blue_shift, blue_mask);
}

std::uint32_t Canvas::red_of(std::uint32_t pixel) const
{
    // This reverses map_rgb: 0xC800 >> 11 = 25, and 25 << 3 = 200 again. Bits dropped by the loss
    // come back as 0.
    return shift_left(shift_right(pixel & red_mask, red_shift), red_loss);
}

std::uint32_t Canvas::green_of(std::uint32_t pixel) const
{
    return shift_left(shift_right(pixel & green_mask, green_shift), green_loss);
}

std::uint32_t Canvas::blue_of(std::uint32_t pixel) const
{
    return shift_left(shift_right(pixel & blue_mask, blue_shift), blue_loss);
}

std::uint32_t Canvas::get_spare_mask() const
{
    return spare_mask;
}

bool Canvas::contains(int& x, int& y) const
{
    x -= origin_x;
    y -= origin_y;
    return x >= 0 && x < width && y >= 0 && y < height;
}

bool Canvas::clip_rect(int& x, int& y, int& w, int& h) const
{
    // The source offsets are needed only by clip_blit's signature and are thrown away.
    int source_x = 0;
    int source_y = 0;
    return clip_blit(x, y, source_x, source_y, w, h);
}

bool Canvas::clip_blit(int& x, int& y, int& source_x, int& source_y, int& w, int& h) const
{
    x -= origin_x;
    y -= origin_y;
    // Whatever is cut off the target's left is skipped in the source too. For x -3 and w 10, this
    // gives x 0, w 7 and source_x 3.
    if (x < 0) {
        w += x;
        source_x -= x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        source_y -= y;
        y = 0;
    }
    // 64-bit sums: a far-off rectangle must not wrap around into view.
    if (static_cast<long long>(x) + w > width)
        w = width - x;
    if (static_cast<long long>(y) + h > height)
        h = height - y;
    // The width or height may be negative here when the rectangle lies wholly past the right or
    // bottom.
    return w > 0 && h > 0;
}

void Canvas::fill_rect(int x, int y, int w, int h, std::uint32_t pixel) const
{
    if (!clip_rect(x, y, w, h))
        return;
    SDL_Rect rect{x, y, w, h};
    SDL_FillRect(surface, &rect, pixel);
}

void Canvas::frame_rect(int x, int y, int w, int h, std::uint32_t pixel) const
{
    // Each edge is clipped on its own, so a frame that is partly off the canvas still draws its
    // visible edges. The corners are filled twice.
    fill_rect(x, y, w, 1, pixel);
    fill_rect(x, y + h - 1, w, 1, pixel);
    fill_rect(x, y, 1, h, pixel);
    fill_rect(x + w - 1, y, 1, h, pixel);
}

void Canvas::draw_sprite(int x, int y, int n) const
{
    if (drawing_lost)
        return;
    SDL_Surface* picture = sprite(n);
    // Once drawing_lost is set, every later sprite or text draw returns at once.
    if (!picture) {
        drawing_lost = true;
        return;
    }
    int source_x = 0;
    int source_y = 0;
    int w = picture->w;
    int h = picture->h;
    if (!clip_blit(x, y, source_x, source_y, w, h))
        return;
    SDL_Rect source{source_x, source_y, w, h};
    SDL_Rect target{x, y, w, h};
    // SDL's blit answers -2 when video memory was lost; other failures leave drawing going on.
    if (SDL_UpperBlit(picture, &source, surface, &target) == -2)
        drawing_lost = true;
}

void Canvas::draw_sprite_part(int x, int y, int n, int source_x, int source_y, int w,
                              int h) const
{
    if (drawing_lost)
        return;
    if (!clip_blit(x, y, source_x, source_y, w, h))
        return;
    SDL_Surface* picture = sprite(n);
    if (!picture) {
        drawing_lost = true;
        return;
    }
    SDL_Rect source{source_x, source_y, w, h};
    SDL_Rect target{x, y, w, h};
    if (SDL_UpperBlit(picture, &source, surface, &target) == -2)
        drawing_lost = true;
}

void Canvas::draw_text(int x, int y, const char* text, int font) const
{
    if (drawing_lost)
        return;
    int pen_x = x;
    int pen_y = y;
    for (const char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            pen_x = x;
            pen_y += glyph_size;
            continue;
        }
        // The font picture is a 16 x 16 grid of glyphs. Byte 0x41 takes column 1, row 4, which is
        // source (glyph_size, 4 * glyph_size). Each glyph is clipped separately.
        draw_sprite_part(pen_x, pen_y, font, (c & 15) * glyph_size, (c >> 4) * glyph_size,
                         glyph_size, glyph_size);
        pen_x += glyph_size;
    }
}

int Canvas::blit_surface(int x, int y, SDL_Surface* other) const
{
    // SDL_SetError always answers -1, so a null surface reports failure like a failed copy.
    if (!other)
        return SDL_SetError("no surface to copy");
    return blit_surface_part(x, y, other, 0, 0, other->w, other->h);
}

int Canvas::blit_surface_part(int x, int y, SDL_Surface* other, int source_x, int source_y,
                              int w, int h) const
{
    // A copy clipped away entirely answers 0, the same as a successful one.
    if (!clip_blit(x, y, source_x, source_y, w, h))
        return 0;
    SDL_Rect source{source_x, source_y, w, h};
    SDL_Rect target{x, y, w, h};
    return SDL_UpperBlit(other, &source, surface, &target);
}

}  // namespace morvane::kelm
