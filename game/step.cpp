// One game step, the direction flags and the end-game question.
#include "game/step.h"

#include <cstdlib>
#include <utility>

#include "game/canvas.h"
#include "game/controller.h"
#include "game/demo.h"
#include "game/grid.h"
#include "game/help.h"
#include "game/play_state.h"
#include "game/startup.h"
#include "game/timing.h"
#include "game/video.h"
#include "game/view.h"

namespace morvane::kelm {

namespace {

std::function<void()> direction_reader;

constexpr int axis_threshold = 16384;
// Two boxes of 48 pixels overlap while their corners lie at most this far apart.
constexpr int touch_distance = cell_pixels - 1;

void continue_play()
{
    if (!paused)
        return;
    paused = false;
    reset_tick_clock();
}

void ask_end_game()
{
    if (confirm_end_game()) {
        lives = 0;
        level_running = false;
    }
    reset_tick_clock();
}

void handle_key_press(SDL_Keycode key)
{
    continue_play();
    if (key == SDLK_ESCAPE) {
        ask_end_game();
        return;
    }
    if (key == SDLK_F1) {
        help_screen();
        reset_tick_clock();
    }
}

void handle_event(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        handle_key_press(event.key.keysym.sym);
        break;
    case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_p)
            paused = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            paused = true;
        break;
    case SDL_JOYBUTTONUP:
        continue_play();
        break;
    default:
        break;
    }
}

// Answers whether the level goes on with this step after the events.
bool handle_events()
{
    SDL_Event event;
    while (poll_event(event))
        handle_event(event);
    return !paused;
}

void read_inputs()
{
    if (demo_playing()) {
        set_input_byte(demo_read_byte());
        return;
    }
    if (direction_reader)
        direction_reader();
    else
        read_direction_flags();
    demo_write_byte(input_byte());
}

// An object added during the pass lands in a free slot and, when that slot
// comes later, is updated in the same step.
void update_objects()
{
    for (int i = 0; i < object_slot_count; ++i) {
        if (object_slots[i])
            object_slots[i]->update();
    }
}

// Dead objects still collide: a monster destroyed earlier in the pass meets
// the later ones too. A reaction only marks objects dead or adds one to a
// free slot, so a slot's object stays put during the pass.
void collide_objects()
{
    for (int i = 1; i < object_slot_count; ++i) {
        Object* const later = object_slots[i];
        if (!later)
            continue;
        for (int j = 0; j < i; ++j) {
            Object* const earlier = object_slots[j];
            if (!earlier || !objects_touch(*earlier, *later))
                continue;
            earlier->collide(later);
            later->collide(earlier);
        }
    }
}

void delete_dead_objects()
{
    for (int i = 1; i < object_slot_count; ++i) {
        if (object_slots[i] && object_slots[i]->dead) {
            delete object_slots[i];
            object_slots[i] = nullptr;
        }
    }
}

bool axis_touches(int distance, int map_pixels)
{
    return distance <= touch_distance || distance >= map_pixels - touch_distance;
}

}  // namespace

void game_tick()
{
    if (!demo_playing() && !handle_events())
        return;
    read_inputs();
    update_objects();
    collide_objects();
    delete_dead_objects();
    ++tick_count;
}

bool confirm_end_game()
{
    for (;;) {
        Canvas canvas(get_frame_surface());
        draw_game_view(canvas);
        draw_box(canvas, 248, 232, 9, 1);
        canvas.draw_text(248, 232, "End game?", font_sprite);
        present_screen();
        SDL_Event event;
        while (poll_event(event)) {
            if (event.type == SDL_KEYDOWN)
                return event.key.keysym.sym == SDLK_y;
        }
    }
}

void set_direction_flags(const Uint8* keys, int axis_x, int axis_y)
{
    input_up = keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_KP_8] || keys[SDL_SCANCODE_W];
    input_down = keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_KP_2] || keys[SDL_SCANCODE_S];
    input_left = keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_KP_4] || keys[SDL_SCANCODE_A];
    input_right = keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_KP_6] || keys[SDL_SCANCODE_D];
    if (axis_x > axis_threshold)
        input_right = true;
    else if (axis_x < -axis_threshold)
        input_left = true;
    if (axis_y > axis_threshold)
        input_down = true;
    else if (axis_y < -axis_threshold)
        input_up = true;
}

void read_direction_flags()
{
    set_direction_flags(SDL_GetKeyboardState(nullptr), joystick_axis_x(), joystick_axis_y());
}

void set_direction_reader(std::function<void()> reader)
{
    direction_reader = std::move(reader);
}

int input_byte()
{
    return int(input_up) | int(input_down) << 1 | int(input_left) << 2 | int(input_right) << 3;
}

void set_input_byte(int byte)
{
    input_up = byte & 1;
    input_down = (byte >> 1) & 1;
    input_left = (byte >> 2) & 1;
    input_right = (byte >> 3) & 1;
}

bool objects_touch(const Object& a, const Object& b)
{
    // The grid is always built from current_map while a level runs, so its
    // size is the map's.
    return axis_touches(std::abs(a.x - b.x), grid_width * cell_pixels) &&
           axis_touches(std::abs(a.y - b.y), grid_height * cell_pixels);
}

bool is_arrow_key(SDL_Keycode key)
{
    return key == SDLK_RIGHT || key == SDLK_LEFT || key == SDLK_DOWN || key == SDLK_UP;
}

}  // namespace morvane::kelm
