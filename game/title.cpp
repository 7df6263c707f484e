// The title loop and its menus.
#include "game/title.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/config.h"
#include "game/demo.h"
#include "game/demo_files.h"
#include "game/game_loop.h"
#include "game/help.h"
#include "game/maps.h"
#include "game/startup.h"
#include "game/timing.h"
#include "game/video.h"
#include "game/view.h"

namespace morvane::kelm {

namespace {

constexpr int cursor_sprite = 3;
constexpr int title_sprite = 120;
constexpr int demo_count = 6;
constexpr int section_length = 5;  // maps per section

enum MainItem { play_item = 0, help_item = 1, quit_item = 2 };
constexpr int escape_answer = -2;
constexpr int no_answer = -1;

void copy_item(char (&item)[max_menu_text + 1], const char* text)
{
    std::snprintf(item, sizeof item, "%.*s", max_menu_text, text);
}

int item_length(const char* item)
{
    return static_cast<int>(std::strlen(item));
}

// The last start map a section may have. A config file can hold any highest
// map; the sections stop at the last map, so the menu never outgrows its 16
// items and no game starts on a map that does not exist.
int last_section_start(int highest)
{
    return std::min(highest, level_count - 1);
}

}  // namespace

void Menu::clear()
{
    count = 0;
    longest = 0;
    selected = 0;
}

void Menu::add_item(const char* text)
{
    if (count >= max_menu_items)
        return;
    copy_item(items[count], text);
    longest = std::max(longest, item_length(items[count]));
    ++count;
}

void Menu::set_item(int index, const char* text)
{
    if (index < 0 || index >= max_menu_items)
        return;
    copy_item(items[index], text);
    longest = 0;
    for (int i = 0; i < count; ++i)
        longest = std::max(longest, item_length(items[i]));
}

int Menu::handle_event(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN)
        return no_answer;
    switch (event.key.keysym.sym) {
    case SDLK_RETURN:
        return selected;
    case SDLK_ESCAPE:
        return escape_answer;
    case SDLK_DOWN:
        if (++selected >= count)
            selected = 0;
        return no_answer;
    case SDLK_UP:
        if (--selected < 0)
            selected = count - 1;
        return no_answer;
    case SDLK_HOME:
        selected = 0;
        return no_answer;
    case SDLK_END:
        selected = count - 1;
        return no_answer;
    default:
        return no_answer;
    }
}

void Menu::draw(const Canvas& canvas) const
{
    // A box of longest + 1 by count cells (room for the cursor), centred on (320, 240).
    const int x0 = 312 - 8 * longest;
    const int y0 = (30 - count) * 8;
    draw_box(canvas, x0, y0, longest + 1, count);
    for (int i = 0; i < count; ++i) {
        const int y = y0 + glyph_size * i;
        if (i == selected)
            canvas.draw_sprite(x0, y, cursor_sprite);
        canvas.draw_text(x0 + glyph_size, y, items[i], font_sprite);
    }
}

void build_section_menu(Menu& menu, int highest)
{
    menu.clear();
    const int last = last_section_start(highest);
    for (int s = 0; s <= last; s += section_length) {
        // Room for any int, so the compiler sees no cut; the numbers stay
        // below 100 and add_item keeps at most max_menu_text characters.
        char text[64];
        std::snprintf(text, sizeof text, "Start in section %2d (level %2d)", s / section_length + 1,
                      s + 1);
        menu.add_item(text);
    }
    menu.add_item("Cancel");
}

TitleLoop::TitleLoop() : demo_(std::rand() % demo_count)
{
    start_demo_playback(demo_);
    main_.clear();
    main_.add_item("Play game");
    main_.add_item("Help");
    main_.add_item("Quit");
    sections_.clear();
    clock_ = SDL_GetTicks();
}

bool TitleLoop::run_pass()
{
    Canvas canvas(get_frame_surface());
    draw(canvas);
    present_screen();
    while (SDL_GetTicks() > clock_ + step_ms) {
        step();
        clock_ += step_ms;
    }
    SDL_Event event;
    while (poll_event(event)) {
        if (!handle_event(event))
            return false;
    }
    return true;
}

void TitleLoop::step()
{
    demo_tick();
    if (demo_finished()) {
        stop_demo_playback();
        next_demo();
    }
}

void TitleLoop::draw(Canvas& canvas) const
{
    draw_demo(canvas);
    switch (screen_) {
    case Screen::title: {
        // Without the sprite file the picture has no size; it is then placed
        // as if it had none, and the canvas leaves the missing sprite undrawn.
        const int w = sprite_width(title_sprite);
        const int h = sprite_height(title_sprite);
        canvas.draw_sprite((frame_width - w) / 2, (frame_height - h) / 2, title_sprite);
        break;
    }
    case Screen::main_menu:
        main_.draw(canvas);
        break;
    case Screen::section_menu:
        sections_.draw(canvas);
        break;
    }
}

bool TitleLoop::handle_event(const SDL_Event& event)
{
    switch (screen_) {
    case Screen::title:
        // The key that opens the menu does nothing else.
        if (event.type == SDL_KEYDOWN)
            screen_ = Screen::main_menu;
        return true;
    case Screen::main_menu: {
        const int choice = main_.handle_event(event);
        if (choice == quit_item)
            return false;
        handle_main_menu(choice);
        return true;
    }
    case Screen::section_menu:
        handle_section_menu(sections_.handle_event(event));
        return true;
    }
    return true;
}

void TitleLoop::handle_main_menu(int choice)
{
    switch (choice) {
    case play_item:
        build_section_menu(sections_, highest_map);
        screen_ = Screen::section_menu;
        break;
    case help_item:
        help_screen();
        // The demo does not catch up on the time spent reading the help.
        clock_ = SDL_GetTicks();
        break;
    case escape_answer:
        screen_ = Screen::title;
        break;
    default:
        break;
    }
}

void TitleLoop::handle_section_menu(int choice)
{
    if (choice == no_answer)
        return;
    screen_ = Screen::title;
    if (choice < 0)
        return;
    const int start = section_length * choice;
    if (start > last_section_start(highest_map))
        return;  // "Cancel"
    stop_demo_playback();
    play_game(start);
    clock_ = SDL_GetTicks();
    next_demo();
}

void TitleLoop::next_demo()
{
    demo_ = (demo_ + 1) % demo_count;
    start_demo_playback(demo_);
}

void main_menu()
{
    TitleLoop loop;
    while (loop.run_pass()) {
    }
}

}  // namespace morvane::kelm
