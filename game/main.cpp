// Kelm's entry point: start-up, the screens, shutdown.
#include <SDL.h>

#include <cstdio>

#include "game/canvas.h"
#include "game/sound.h"
#include "game/sprites.h"
#include "game/startup.h"
#include "game/video.h"

namespace morvane::kelm {
namespace {

constexpr int cell_width = 80;
constexpr int cell_height = 72;
constexpr int columns = frame_width / cell_width;
constexpr int rows = 5;
constexpr int per_page = columns * rows;
constexpr int page_count = (sprite_count + per_page - 1) / per_page;

// Up to 64 x 48 pixels of every sprite of the page, each with its number below.
void draw_sprite_page(const Canvas& canvas, int page)
{
    for (int i = 0; i < per_page; ++i) {
        const int n = page * per_page + i;
        if (n >= sprite_count)
            return;
        const int x = (i % columns) * cell_width + 8;
        const int y = 48 + (i / columns) * cell_height;
        const int w = sprite_width(n) < 64 ? sprite_width(n) : 64;
        const int h = sprite_height(n) < 48 ? sprite_height(n) : 48;
        canvas.draw_sprite_part(x, y, n, 0, 0, w, h);
        char number[12];
        std::snprintf(number, sizeof number, "%d", n);
        canvas.draw_text(x, y + 50, number, font_sprite);
    }
}

void draw_test_screen(int page)
{
    const Canvas canvas(get_frame_surface());
    canvas.fill_rect(0, 0, frame_width, frame_height, canvas.map_rgb(0, 0, 32));
    char title[64];
    std::snprintf(title, sizeof title, "Kelm test screen  page %d/%d", page + 1, page_count);
    canvas.draw_text(16, 16, title, font_sprite);
    draw_sprite_page(canvas, page);
    for (int row = 0; row < 3; ++row) {
        char line[41] = {};
        for (int i = 0; i < 40 && 32 + row * 40 + i < 127; ++i)
            line[i] = static_cast<char>(32 + row * 40 + i);
        canvas.draw_text(0, 416 + 16 * row, line, font_sprite);
    }
}

// Until the intro and the title screen exist: the sprite table page by page
// (Left and Right turn the page, Return plays the dot sound) until Escape.
void test_screen()
{
    int page = 0;
    for (;;) {
        draw_test_screen(page);
        present_screen();
        SDL_Event event;
        while (poll_event(event)) {
            if (event.type != SDL_KEYDOWN)
                continue;
            switch (event.key.keysym.sym) {
            case SDLK_ESCAPE: return;
            case SDLK_RIGHT: page = (page + 1) % page_count; break;
            case SDLK_LEFT: page = (page + page_count - 1) % page_count; break;
            case SDLK_RETURN: play_sound(sound_dot); break;
            default: break;
            }
        }
    }
}

int run_program()
{
    if (!start_up()) {
        shut_down();
        return 1;
    }
    fade_in_music(0);
    test_screen();
    fade_out_music();
    shut_down();
    return 0;
}

}  // namespace
}  // namespace morvane::kelm

int main()
{
    return morvane::kelm::run_program();
}
