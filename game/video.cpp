// The window, renderer, streaming texture and frame surface.
#include "game/video.h"

#include <cstdio>

namespace morvane::kelm {

bool fullscreen = true;

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* frame_texture = nullptr;
SDL_Surface* frame_surface = nullptr;
int scale = 1;
int output_width = 640;
int output_height = 480;

}  // namespace

int presentation_scale_for(int width, int height)
{
    // The smaller of the two whole ratios to 320 x 240, with the low bit cleared above 4: a 1920 x
    // 1080 output gives min(4, 6) = 4, and a 3840 x 2160 output gives min(9, 12) = 9, cut to 8. An
    // output below 320 x 240 gives 0.
    int s = height / 240 < width / 320 ? height / 240 : width / 320;
    if (s > 4)
        s &= ~1;
    return s;
}

SDL_Rect presentation_rect(int s, int width, int height)
{
    // At scale s the frame covers 320 s x 240 s pixels, centred. For example, s = 4 in 1920 x 1080
    // gives 1280 x 960 at (320, 60).
    return SDL_Rect{(width - 320 * s) / 2, (height - 240 * s) / 2, frame_width * s / 2,
                    frame_height * s / 2};
}

void close_video()
{
    // Each pointer is nulled after it is freed, so a second close, or the close inside
    // set_video_mode, destroys nothing twice.
    if (frame_surface)
        SDL_FreeSurface(frame_surface);
    frame_surface = nullptr;
    if (frame_texture)
        SDL_DestroyTexture(frame_texture);
    frame_texture = nullptr;
    if (renderer)
        SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
}

bool set_video_mode(bool full)
{
    // A mode switch rebuilds everything, so callers must fetch the frame surface again afterwards.
    close_video();
    const Uint32 flags = full ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI : 0;
    if (SDL_CreateWindowAndRenderer(frame_width, frame_height, flags, &window, &renderer) != 0)
        return true;
    // With a high-DPI window the output can be larger than the window, so the scale is taken from
    // the renderer's pixels.
    SDL_GetRendererOutputSize(renderer, &output_width, &output_height);
    scale = presentation_scale_for(output_width, output_height);
    frame_texture = SDL_CreateTexture(renderer, frame_pixel_format,
                                      SDL_TEXTUREACCESS_STREAMING, frame_width, frame_height);
    if (!frame_texture)
        return true;
    frame_surface = SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 32,
                                                   frame_pixel_format);
    // Null means failure, which matches the true-on-failure answer.
    return frame_surface == nullptr;
}

SDL_Surface* get_frame_surface()
{
    return frame_surface;
}

void present_screen()
{
    // After a failed Alt+Enter switch there is nothing to present to; the
    // next switch may bring a window back.
    if (!frame_surface || !frame_texture || !renderer)
        return;
    const SDL_Rect whole{0, 0, frame_width, frame_height};
    if (SDL_UpdateTexture(frame_texture, &whole, frame_surface->pixels, frame_surface->pitch) != 0)
        std::fprintf(stderr, "Error updating texture: %s", SDL_GetError());
    const SDL_Rect target = presentation_rect(scale, output_width, output_height);
    if (SDL_RenderClear(renderer) != 0)
        std::fprintf(stderr, "Error clearing screen: %s", SDL_GetError());
    if (SDL_RenderCopy(renderer, frame_texture, &whole, &target) != 0)
        std::fprintf(stderr, "Error rendering texture: %s", SDL_GetError());
    SDL_RenderPresent(renderer);
}

int presentation_scale()
{
    return scale;
}

SDL_Window* get_window()
{
    return window;
}

SDL_Renderer* get_renderer()
{
    return renderer;
}

}  // namespace morvane::kelm
