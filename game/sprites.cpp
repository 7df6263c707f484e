// The sprite table and its file reader.
#include "game/sprites.h"

#include <cstdint>
#include <vector>

namespace morvane::kelm {

bool drawing_lost = false;

namespace {

SDL_Surface* sprites[sprite_count] = {};

constexpr std::uint16_t transparent_value = 0x8000;
constexpr std::uint32_t key_colour = 0xFFFF00FF;

// 5-5-5 colour into the top bits of each byte of an opaque ARGB pixel.
std::uint32_t convert_pixel(std::uint32_t v)
{
    if (v == transparent_value)
        return key_colour;
    return 0xFF000000u | ((v & 0x7C00) << 9) | ((v & 0x03E0) << 6) | ((v * 8) & 0xFF);
}

// Bytes from the position to the end of the file, or -1 when the stream
// cannot seek. A header may claim up to 65535 x 65535 pixels; checking them
// against what the file holds keeps a damaged file from asking for gigabytes.
long bytes_left(std::FILE* file)
{
    const long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return end > position ? end - position : 0;
}

bool read_pixels(std::FILE* file, SDL_Surface* surface)
{
    const int width = surface->w;
    if (width == 0 || surface->h == 0)
        return true;
    std::vector<unsigned char> row(std::size_t(width) * 2);
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    bool keyed = false;
    for (int y = 0; y < surface->h; ++y) {
        if (std::fread(row.data(), row.size(), 1, file) != 1)
            return false;
        std::uint32_t* out = pixels + std::size_t(y) * (surface->pitch / 4);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = row[2 * x] | std::uint32_t(row[2 * x + 1]) << 8;
            keyed = keyed || v == transparent_value;
            out[x] = convert_pixel(v);
        }
    }
    if (keyed)
        SDL_SetColorKey(surface, SDL_TRUE, key_colour);
    // Every pixel that is copied is opaque, so blending would give the same
    // picture; plain keyed copies are several times faster.
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    return true;
}

// The same picture in sprite_pixel_format; frees the surface read. When the
// new surface cannot be made the one read stays: slower to draw, the same
// picture.
//
// Every kept picture gets the key colour, also one without transparent pixels:
// no opaque pixel has that colour (each channel's low three bits are 0), so
// nothing more is skipped. A copy between surfaces of one format without a
// key goes through the media layer's non-temporal stores, several times slower
// for rows of a sprite's width than its keyed copy.
SDL_Surface* in_frame_layout(SDL_Surface* read)
{
    SDL_Surface* kept = SDL_CreateRGBSurfaceWithFormat(0, read->w, read->h, 32, sprite_pixel_format);
    if (!kept)
        return read;
    const bool has_pixels = read->w > 0 && read->h > 0;
    if (has_pixels && SDL_ConvertPixels(read->w, read->h, read->format->format, read->pixels,
                                        read->pitch, sprite_pixel_format, kept->pixels,
                                        kept->pitch) != 0) {
        SDL_FreeSurface(kept);
        return read;
    }
    Uint8 r, g, b, a;
    SDL_GetRGBA(key_colour, read->format, &r, &g, &b, &a);
    SDL_SetColorKey(kept, SDL_TRUE, SDL_MapRGBA(kept->format, r, g, b, a));
    SDL_SetSurfaceBlendMode(kept, SDL_BLENDMODE_NONE);
    SDL_FreeSurface(read);
    return kept;
}

}  // namespace

SDL_Surface* sprite(int n)
{
    if (n < 0 || n >= sprite_count)
        return nullptr;
    return sprites[n];
}

int sprite_width(int n)
{
    const SDL_Surface* s = sprite(n);
    return s ? s->w : 0;
}

int sprite_height(int n)
{
    const SDL_Surface* s = sprite(n);
    return s ? s->h : 0;
}

SDL_Surface* read_sprite(std::FILE* file)
{
    unsigned char header[16];
    if (std::fread(header, sizeof header, 1, file) != 1)
        return nullptr;
    const int width = header[12] * 256 + header[13];
    const int height = header[14] * 256 + header[15];
    const long size = long(width) * height * 2;
    const long left = bytes_left(file);
    if (left >= 0 && size > left) {
        std::fseek(file, 0, SEEK_END);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurface(0, width, height, 32, 0x00FF0000, 0x0000FF00,
                                                0x000000FF, 0xFF000000);
    if (!surface) {
        std::fseek(file, size, SEEK_CUR);
        return nullptr;
    }
    if (!read_pixels(file, surface)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool load_sprites()
{
    free_sprites();
    std::FILE* file = std::fopen("data/kelm/graphics", "rb");
    if (!file)
        return false;
    for (SDL_Surface*& entry : sprites) {
        SDL_Surface* const read = read_sprite(file);
        entry = read ? in_frame_layout(read) : nullptr;
    }
    std::fclose(file);
    return true;
}

void free_sprites()
{
    for (SDL_Surface*& entry : sprites) {
        if (entry)
            SDL_FreeSurface(entry);
        entry = nullptr;
    }
}

}  // namespace morvane::kelm
