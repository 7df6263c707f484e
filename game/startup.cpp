// Start-up, shutdown, the event reader and the step clock.
#include "game/startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/config.h"
#include "game/controller.h"
#include "game/sound.h"
#include "game/sprites.h"
#include "game/timing.h"
#include "game/video.h"

namespace morvane::kelm {

namespace {

bool sdl_initialised = false;

bool is_alt_enter(const SDL_Event& event)
{
    return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RETURN &&
           (event.key.keysym.mod & (KMOD_LALT | KMOD_RALT)) != 0;
}

// Alt+Enter: the other display mode, or the one in use when the other cannot
// be had. With no window at all no key could ever reach the game again, so it
// ends as a failed start-up does.
void switch_display_mode()
{
    fullscreen = !fullscreen;
    if (!set_video_mode(fullscreen))
        return;
    fullscreen = !fullscreen;
    if (!set_video_mode(fullscreen))
        return;
    std::fprintf(stderr, "Error setting video mode: %s\n", SDL_GetError());
    shut_down();
    std::exit(1);
}

// Without a preference folder every score, statistic and recording of this run
// is dropped without a word further on, so the player hears it once here, with
// the media layer's reason.
void warn_if_nothing_is_kept()
{
    if (!preference_directory().empty())
        return;
    std::fprintf(stderr, "Scores and statistics will not be kept: no preference folder (%s)\n",
                 SDL_GetError());
}

}  // namespace

bool start_up()
{
    load_config();
    warn_if_nothing_is_kept();
    // Nearest-pixel scaling keeps the pixel art sharp.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "0", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        std::fprintf(stderr, "Error initializing SDL: %s\n", SDL_GetError());
        return false;
    }
    sdl_initialised = true;
    if (set_video_mode(true)) {
        std::fprintf(stderr, "Error setting video mode: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowTitle(get_window(), "Kelm v2.0");
    SDL_ShowCursor(0);
    if (!load_sounds())
        return false;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    open_joystick();
    // Without the sprite file the game runs with an empty table and draws
    // only its rectangle fills.
    load_sprites();
    return true;
}

void shut_down()
{
    close_joystick();
    free_sounds();
    free_sprites();
    if (!sdl_initialised)
        return;
    // Ending the media layer would take the window, renderer and texture with
    // it but not the frame surface, and would leave the handles dangling for
    // a later start-up; releasing them first frees everything exactly once.
    close_video();
    SDL_Quit();
    sdl_initialised = false;
}

int poll_event(SDL_Event& event)
{
    const int r = SDL_PollEvent(&event);
    if (r == 0)
        return 0;
    if (event.type == SDL_QUIT) {
        shut_down();
        std::exit(0);
    }
    if (is_alt_enter(event))
        switch_display_mode();
    return r;
}

void reset_tick_clock()
{
    last_tick_time = SDL_GetTicks();
}

bool sdl_is_initialised()
{
    return sdl_initialised;
}

}  // namespace morvane::kelm
