// The window and the objects that bring the 640 x 480 frame surface to the
// screen, scaled by nearest pixel and centred.
#pragma once

#include <SDL.h>

namespace morvane::kelm {

constexpr int frame_width = 640;
constexpr int frame_height = 480;
// The frame surface's pixel layout, which the streaming texture shares.
constexpr Uint32 frame_pixel_format = SDL_PIXELFORMAT_ABGR8888;

// The current display mode: desktop full-screen when true, a 640 x 480 window
// otherwise. True at load; inverted by the Alt+Enter switch in poll_event.
extern bool fullscreen;

// Destroys any frame surface, texture, renderer and window, then makes new
// ones in desktop full-screen mode (full) or as a plain 640 x 480 window, and
// works out the presentation scale from the renderer's output size. Answers
// TRUE ON FAILURE and false on success; after a failure whatever was made
// before the failing step stays, and the media layer's error text tells why.
bool set_video_mode(bool full);

// Destroys the frame surface, texture, renderer and window that exist.
void close_video();

// The 640 x 480 ABGR8888 surface every screen draws into; owned here, and
// replaced by each set_video_mode, so make a Canvas over it anew for each
// frame. Null when no video mode is set.
SDL_Surface* get_frame_surface();

// Uploads the frame surface and shows it scaled and centred. Failures of the
// media layer are written to the standard error stream, without a line end,
// and presenting goes on. Does nothing while there is no window.
void present_screen();

// The picture size in units of 320 x 240 pixels for a renderer output of the
// given size: the most that fits, made even above 4.
int presentation_scale_for(int output_width, int output_height);
// Where the frame lands in a renderer output of the given size at that scale:
// (640 s / 2) x (480 s / 2) pixels, centred.
SDL_Rect presentation_rect(int scale, int output_width, int output_height);

// The scale in use, and the window and renderer (null when there is none);
// all owned here.
int presentation_scale();
SDL_Window* get_window();
SDL_Renderer* get_renderer();

}  // namespace morvane::kelm
