// A whole game: the maps played one after another, the level bonus and the
// box after the last map.
#include "game/game_loop.h"

#include <SDL.h>

#include <cstdio>

#include "game/canvas.h"
#include "game/config.h"
#include "game/demo.h"
#include "game/demo_files.h"
#include "game/grid.h"
#include "game/high_scores.h"
#include "game/maps.h"
#include "game/play_order.h"
#include "game/play_state.h"
#include "game/score.h"
#include "game/sound.h"
#include "game/spawn.h"
#include "game/startup.h"
#include "game/step.h"
#include "game/timing.h"
#include "game/video.h"
#include "game/view.h"

namespace morvane::kelm {

bool life_lost_on_level = false;

namespace {

constexpr int start_lives = 5;
constexpr int last_map = level_count - 1;
// Steps allowed between two frames; the sixth due period passes without one.
constexpr int step_budget = 6;

enum class GameState { playing, over };

void draw_frame()
{
    Canvas canvas(get_frame_surface());
    draw_game_view(canvas);
    present_screen();
}

// The bonus and congratulations boxes give way to any key but the arrows,
// which a player may still be holding from the level, and to a button.
bool dismisses_box(const SDL_Event& event)
{
    if (event.type == SDL_JOYBUTTONUP)
        return true;
    return event.type == SDL_KEYDOWN && !is_arrow_key(event.key.keysym.sym);
}

// Reads events until one dismisses the box; false when the queue ran empty.
bool box_dismissed()
{
    SDL_Event event;
    while (poll_event(event)) {
        if (dismisses_box(event))
            return true;
    }
    return false;
}

void start_next_map()
{
    stop_demo_recording();
    add_to_statistic(level_stats[current_map].completions, 1);
    level_complete_screen();
    if (current_map == last_map)
        game_won_screen();
    life_lost_on_level = false;
    current_map = next_map(current_map);
    if (current_map > highest_map)
        highest_map = current_map;
    build_level_grid();
    spawn_level_objects();
}

// A lost life respawns on the same grid, so the dots eaten stay eaten.
GameState respawn_or_end()
{
    stop_demo_recording();
    life_lost_on_level = true;
    add_to_statistic(level_stats[current_map].deaths, 1);
    if (lives <= 0) {
        high_score_screen();
        return GameState::over;
    }
    lives -= 1;
    spawn_level_objects();
    return GameState::playing;
}

GameState after_step()
{
    if (level_cleared())
        start_next_map();
    if (life_lost())
        return respawn_or_end();
    return GameState::playing;
}

}  // namespace

void play_game(int start)
{
    score = 0;
    lives = start_lives;
    current_map = first_map_of_section(start);
    start_demo_recording(0, current_map);
    build_level_grid();
    spawn_level_objects();
    last_tick_time = SDL_GetTicks();
    life_lost_on_level = false;
    for (;;) {
        draw_frame();
        int budget = step_budget;
        while (SDL_GetTicks() > last_tick_time + step_ms) {
            last_tick_time += step_ms;
            if (--budget == 0)
                break;
            game_tick();
            if (after_step() == GameState::over)
                return;
        }
    }
}

void level_complete_screen()
{
    const int dots = count_dots();
    const int bonus = (life_lost_on_level ? 50 : 150) + 2 * dots;
    add_score(bonus);
    // The box's lines stay the same while it is shown.
    char dots_line[48];
    std::snprintf(dots_line, sizeof dots_line, "Remaining dots:%3dx2=%3d", dots, 2 * dots);
    char total_line[48];
    std::snprintf(total_line, sizeof total_line, "Total points:       %4d", bonus);
    for (;;) {
        Canvas canvas(get_frame_surface());
        draw_game_view(canvas);
        draw_box(canvas, 128, 208, 24, 4);
        canvas.draw_text(128, 208, "Level complete:       50", font_sprite);
        if (!life_lost_on_level)
            canvas.draw_text(128, 224, "No lives lost:       100", font_sprite);
        if (dots > 0)
            canvas.draw_text(128, 240, dots_line, font_sprite);
        canvas.draw_text(128, 256, total_line, font_sprite);
        present_screen();
        if (box_dismissed())
            return;
    }
}

void game_won_screen()
{
    play_sound(sound_fanfare);
    for (;;) {
        Canvas canvas(get_frame_surface());
        draw_game_view(canvas);
        draw_box(canvas, 144, 224, 22, 2);
        canvas.draw_text(144, 224, "   Congratulations!   ", font_sprite);
        canvas.draw_text(144, 240, "You have won the game.", font_sprite);
        present_screen();
        if (box_dismissed())
            return;
    }
}

}  // namespace morvane::kelm
