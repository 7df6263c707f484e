// The help screen: its two pages, the keys that turn them and Escape.
#include "game/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/game_fixtures.h"

namespace morvane::kelm {
namespace {

using testing::push_key;
using testing::sprite_at;
using testing::text_at;

// The pages line by line, as the player reads them.
const std::vector<std::string> page_1 = {
    "Kelm is a game of fast reflexes and",
    "planning.  You must collect all of the",
    "dots in each level without being",
    "touched by the monsters that inhabit",
    "it.",
    "",
    "Here are some of the elements you will",
    "encounter:",
    "",
    "   This is you.  Use the arrow keys to",
    "   move through the maze.",
    "   ",
    "",
    "   This is a dot.  You can pop a dot",
    "   by touching it.  When you have",
    "   popped all of the dots in a level,",
    "you advance to the next level.",
    "",
    "   This is a monster.  There are many",
    "   different kinds of monsters.  Some",
    "   monsters move randomly, others move",
    "along a predetermined path, and still",
    "others actively seek you out.",
    "Touching a monster will kill you.",
};
const std::vector<std::string> page_2 = {
    "   This is a power star.  If you touch",
    "   the power star, you will turn green",
    "   for a short time.  While you are",
    "green, the tables are turned: if you",
    "touch a monster, the monster dies.",
    "Kill all monsters this way and you",
    "will immediately advance to the next",
    "level.",
    "",
    "Keyboard controls:",
    "Arrow keys - move around",
    "P          - pause game",
    "F1         - help",
    "ESC        - quit game",
    "",
    "You can also control movement with a",
    "joystick or gamepad if you have one.",
};

// The glyphs of the line at y = 16 + 16 line, read at their centres from
// column first on, up to the first cell without one.
std::string line_shown(int line, int first)
{
    std::string text;
    for (int column = first; column < 39; ++column) {
        const int value = testing::frame_value(16 + 16 * column + 8, 16 + 16 * line + 8);
        int glyph = -1;
        for (int c = 0; c < 256 && glyph < 0; ++c) {
            if (testing::glyph_value(c) == value)
                glyph = c;
        }
        if (glyph < 0)
            break;
        text += char(glyph);
    }
    return text;
}

// Every line of a page is shown whole and nothing follows it, down to the
// line above the footer; lines that begin with three spaces are read after
// them, where the pictures end.
void expect_page(const std::vector<std::string>& lines)
{
    for (int i = 0; i < 27; ++i) {
        const std::string expected = i < int(lines.size()) ? lines[i] : "";
        const int first = expected.rfind("   ", 0) == 0 ? 3 : 0;
        EXPECT_EQ(line_shown(i, first), expected.substr(first)) << "line " << i;
    }
}

class HelpScreen : public testing::GameTest {
protected:
    // The page the frame shows: 1 or 2, 0 for neither.
    static int page_shown()
    {
        if (text_at(16, 448, 36) == "Press down for more, escape to exit.")
            return 1;
        if (text_at(16, 448, 38) == "Press up for previous, escape to exit.")
            return 2;
        return 0;
    }

    // A pixel the help screen's redraw always blackens: while it still holds
    // the mark, no frame has been drawn since the last key.
    static Uint32& corner_pixel()
    {
        SDL_Surface* frame = get_frame_surface();
        return static_cast<Uint32*>(frame->pixels)[479 * (frame->pitch / 4) + 639];
    }

    // Runs the help screen, pressing one key after each frame it draws, and
    // answers the page of every frame that met a key.
    static std::vector<int> pages_seen(const std::vector<SDL_Keycode>& keys)
    {
        constexpr Uint32 mark = 0x00ABCDEF;
        std::vector<int> pages;
        std::size_t next = 0;
        corner_pixel() = mark;  // the first key waits for the first frame too
        testing::OnEachPoll presser([&] {
            if (next >= keys.size() || corner_pixel() == mark)
                return;
            pages.push_back(page_shown());
            push_key(keys[next++]);
            corner_pixel() = mark;
        });
        help_screen();
        return pages;
    }
};

TEST_F(HelpScreen, PageOneShowsItsTextAndPictures)
{
    push_key(SDLK_ESCAPE);
    help_screen();
    EXPECT_EQ(page_shown(), 1);
    expect_page(page_1);
    EXPECT_EQ(sprite_at(20, 164), 71);  // the player's face over its body
    EXPECT_EQ(sprite_at(20, 228), 1);   // a dot
    EXPECT_EQ(sprite_at(16, 308), 7);   // the monster: sprite 9 one pixel right covers the rest
    EXPECT_EQ(sprite_at(17, 308), 9);
}

TEST_F(HelpScreen, KeysTurnThePagesAndEscapeReturns)
{
    // Down, Right and Page Down turn forward; Up, Left and Page Up back; other
    // keys change nothing; each page is drawn before the next key is read.
    const std::vector<int> pages = pages_seen({SDLK_UP, SDLK_DOWN, SDLK_DOWN, SDLK_x, SDLK_LEFT,
                                               SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_ESCAPE});
    EXPECT_EQ(pages, (std::vector<int>{1, 1, 2, 2, 2, 1, 2, 1, 2}));
    EXPECT_EQ(page_shown(), 2);
    expect_page(page_2);
    EXPECT_EQ(sprite_at(20, 20), 46);
}

}  // namespace
}  // namespace morvane::kelm
