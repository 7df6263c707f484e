// The help screen.
#include "game/help.h"

#include <SDL.h>

#include "game/canvas.h"
#include "game/startup.h"
#include "game/video.h"

namespace morvane::kelm {

namespace {

// Lines that start with three spaces leave room for the picture beside them.
const char* const help_pages[2] = {
    "Kelm is a game of fast reflexes and\n"
    "planning.  You must collect all of the\n"
    "dots in each level without being\n"
    "touched by the monsters that inhabit\n"
    "it.\n"
    "\n"
    "Here are some of the elements you will\n"
    "encounter:\n"
    "\n"
    "   This is you.  Use the arrow keys to\n"
    "   move through the maze.\n"
    "   \n"
    "\n"
    "   This is a dot.  You can pop a dot\n"
    "   by touching it.  When you have\n"
    "   popped all of the dots in a level,\n"
    "you advance to the next level.\n"
    "\n"
    "   This is a monster.  There are many\n"
    "   different kinds of monsters.  Some\n"
    "   monsters move randomly, others move\n"
    "along a predetermined path, and still\n"
    "others actively seek you out.\n"
    "Touching a monster will kill you.\n",

    "   This is a power star.  If you touch\n"
    "   the power star, you will turn green\n"
    "   for a short time.  While you are\n"
    "green, the tables are turned: if you\n"
    "touch a monster, the monster dies.\n"
    "Kill all monsters this way and you\n"
    "will immediately advance to the next\n"
    "level.\n"
    "\n"
    "Keyboard controls:\n"
    "Arrow keys - move around\n"
    "P          - pause game\n"
    "F1         - help\n"
    "ESC        - quit game\n"
    "\n"
    "You can also control movement with a\n"
    "joystick or gamepad if you have one.\n",
};

// Redraws the whole frame on each call: a black fill, the page's text from (16, 16), the key hint
// at y 448, then the page's pictures.
void draw_page(int page)
{
    const Canvas canvas(get_frame_surface());
    canvas.fill_rect(0, 0, frame_width, frame_height, canvas.map_rgb(0, 0, 0));
    canvas.draw_text(16, 16, help_pages[page], font_sprite);
    if (page == 0) {
        // The hint names only the keys that lead somewhere from this page, though page_after
        // treats Page Down, Right and Down alike.
        canvas.draw_text(16, 448, "Press down for more, escape to exit.", font_sprite);
        // The player facing down, a dot, and a blue monster looking right.
        canvas.draw_sprite(16, 160, 66);
        canvas.draw_sprite(16, 160, 71);
        canvas.draw_sprite(16, 224, 1);
        canvas.draw_sprite(16, 304, 10);
        canvas.draw_sprite(16, 304, 7);
        canvas.draw_sprite(17, 304, 9);
        return;
    }
    canvas.draw_text(16, 448, "Press up for previous, escape to exit.", font_sprite);
    // The second page's only picture sits on its first text line, which also begins with three
    // spaces.
    canvas.draw_sprite(16, 16, 46);
}

// The page a key turns to; the current page for any other key.
int page_after(SDL_Keycode key, int page)
{
    // With only two pages, every forward key gives page 1 and every backward key page 0, so Down
    // on the last page leaves it in place.
    switch (key) {
    case SDLK_PAGEDOWN:
    case SDLK_RIGHT:
    case SDLK_DOWN:
        return 1;
    case SDLK_PAGEUP:
    case SDLK_LEFT:
    case SDLK_UP:
        return 0;
    default:
        return page;
    }
}

}  // namespace

// Each pass redraws and presents the current page and then drains every pending event. Non-key
// events are ignored, several page keys in one batch leave the last one's page, and only Escape
// ends the screen.
void help_screen()
{
    int page = 0;
    for (;;) {
        draw_page(page);
        present_screen();
        SDL_Event event;
        while (poll_event(event)) {
            if (event.type != SDL_KEYDOWN)
                continue;
            if (event.key.keysym.sym == SDLK_ESCAPE)
                return;
            page = page_after(event.key.keysym.sym, page);
        }
    }
}

}  // namespace morvane::kelm
