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
    EXPECT_EQ(text_at(16, 16, 35), "Kelm is a game of fast reflexes and");
    EXPECT_EQ(text_at(16, 16 + 16 * 23, 33), "Touching a monster will kill you.");
    EXPECT_EQ(text_at(16, 16 + 16 * 16, 30), "you advance to the next level.");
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
    EXPECT_EQ(text_at(64, 16, 35), "This is a power star.  If you touch");
    EXPECT_EQ(text_at(16, 16 + 16 * 13, 22), "ESC        - quit game");
    EXPECT_EQ(sprite_at(20, 20), 46);
}

}  // namespace
}  // namespace morvane::kelm
