// The title loop with the demos behind it, and the menus it opens: the main
// menu ("Play game", "Help", "Quit") and the section menu that starts a game.
#pragma once

#include <SDL.h>

#include "game/canvas.h"

namespace morvane::kelm {

constexpr int max_menu_items = 16;
constexpr int max_menu_text = 31;  // characters of an item, without its terminator

// A vertical list of texts with a cursor; a plain record.
struct Menu {
    char items[max_menu_items][max_menu_text + 1];  // NUL-terminated
    int count;
    int longest;  // length of the longest item text
    int selected;  // index of the item under the cursor

    // No items, cursor on the first.
    void clear();
    // Appends a copy of text. Texts longer than 31 characters are cut to 31;
    // a menu that already holds 16 items stays as it is.
    void add_item(const char* text);
    // Replaces item index (0 to 15) with a copy of text, cut like add_item's,
    // and sets longest from the first count items.
    void set_item(int index, const char* text);
    // Handles a key press: Return answers the selected index, Escape -2; Up
    // and Down move the cursor, wrapping around at the ends, Home and End
    // jump to them. Every other key and event answers -1.
    int handle_event(const SDL_Event& event);
    // Draws the menu in a box centred on the 640 x 480 screen, the cursor
    // sprite beside the selected item.
    void draw(const Canvas& canvas) const;
};

// Fills menu with one "Start in section %2d (level %2d)" item for each start
// map 0, 5, 10, ... up to highest (and never past the last map), then
// "Cancel"; the cursor is on the first item.
void build_section_menu(Menu& menu, int highest);

// The title loop's state. main_menu runs it on its step clock; tests drive its
// passes and steps directly.
class TitleLoop {
public:
    enum class Screen { title, main_menu, section_menu };

    // Starts demo rand () % 6 behind the title, builds the main menu and sets
    // the step clock to now.
    TitleLoop();

    // One pass of the loop: draws and presents a frame, runs every 16 ms step
    // that is due, then hands each queued event to the current screen. False
    // when "Quit" was chosen; events queued after that press stay queued.
    bool run_pass();
    // One step of the demo behind the screens; a finished, missing or refused
    // demo is followed by the next of the six.
    void step();
    // The demo's view (black when no demo level exists) with the title
    // picture or the current menu over it.
    void draw(Canvas& canvas) const;

    Screen screen() const { return screen_; }
    const Menu& main_items() const { return main_; }
    const Menu& section_items() const { return sections_; }
    // The number 0 to 5 of the current demo.
    int demo_number() const { return demo_; }

private:
    bool handle_event(const SDL_Event& event);
    void handle_main_menu(int choice);
    void handle_section_menu(int choice);
    void next_demo();

    Menu main_{};
    Menu sections_{};
    int demo_ = 0;
    Uint32 clock_ = 0;
    Screen screen_ = Screen::title;
};

// The title loop: the title picture over the demos until a key opens the main
// menu; games are played from the section menu. Returns when the player
// chooses "Quit". Requires the media layer and a frame surface.
void main_menu();

}  // namespace morvane::kelm
