// The title loop and its menus, driven by events pushed into the queue and
// read back from the frame: the cursor keys with wrap-around, the section menu
// for several highest maps, the screens' passage, a game started from a
// section, the demos behind the title (missing and refused ones included), and
// running without the sprite file.
#include "game/title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/config.h"
#include "game/demo.h"
#include "game/play_state.h"
#include "game/step.h"
#include "game/timing.h"
#include "tests/game/game_fixtures.h"

namespace morvane::kelm {
namespace {

using testing::push_key;
using testing::push_text;
using testing::queued_events;
using testing::sprite_at;
using testing::text_at;

SDL_Event key_event(SDL_Keycode key, Uint32 type = SDL_KEYDOWN)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

Menu three_items()
{
    Menu menu;
    menu.clear();
    menu.add_item("Play game");
    menu.add_item("Help");
    menu.add_item("Quit");
    return menu;
}

TEST(Menu, KeysMoveTheCursorWrapAroundAndChoose)
{
    struct Case {
        int selected;
        SDL_Keycode key;
        int answer;
        int selected_after;
    };
    const Case cases[] = {
        {1, SDLK_RETURN, 1, 1},   {2, SDLK_RETURN, 2, 2},   {1, SDLK_ESCAPE, -2, 1},
        {0, SDLK_DOWN, -1, 1},    {2, SDLK_DOWN, -1, 0},    {1, SDLK_UP, -1, 0},
        {0, SDLK_UP, -1, 2},      {2, SDLK_HOME, -1, 0},    {0, SDLK_END, -1, 2},
        {1, SDLK_KP_ENTER, -1, 1}, {1, SDLK_RIGHT, -1, 1},  {1, SDLK_a, -1, 1},
    };
    for (const Case& c : cases) {
        Menu menu = three_items();
        menu.selected = c.selected;
        EXPECT_EQ(menu.handle_event(key_event(c.key)), c.answer) << c.key;
        EXPECT_EQ(menu.selected, c.selected_after) << c.key;
    }
}

TEST(Menu, OnlyKeyPressesCount)
{
    Menu menu = three_items();
    menu.selected = 1;
    EXPECT_EQ(menu.handle_event(key_event(SDLK_RETURN, SDL_KEYUP)), -1);
    EXPECT_EQ(menu.handle_event(key_event(SDLK_DOWN, SDL_KEYUP)), -1);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    EXPECT_EQ(menu.handle_event(text), -1);
    EXPECT_EQ(menu.selected, 1);
}

TEST(Menu, AddAndSetKeepTheLongestText)
{
    Menu menu = three_items();
    EXPECT_EQ(menu.count, 3);
    EXPECT_EQ(menu.longest, 9);
    menu.set_item(1, "Help me through it");
    EXPECT_STREQ(menu.items[1], "Help me through it");
    EXPECT_EQ(menu.longest, 18);
    menu.set_item(1, "Hi");
    EXPECT_EQ(menu.longest, 9);  // worked out again from every item
    menu.set_item(5, "Beyond the items in use");
    EXPECT_EQ(menu.count, 3);
    EXPECT_EQ(menu.longest, 9);

    menu.clear();
    EXPECT_EQ(menu.count, 0);
    EXPECT_EQ(menu.longest, 0);
    EXPECT_EQ(menu.selected, 0);
}

TEST(Menu, TooLongTextsAreCutAndAFullMenuTakesNoMore)
{
    Menu menu;
    menu.clear();
    menu.add_item(std::string(40, 'x').c_str());
    EXPECT_EQ(std::string(menu.items[0]), std::string(31, 'x'));
    EXPECT_EQ(menu.longest, 31);
    for (int i = 1; i < 20; ++i)
        menu.add_item("item");
    EXPECT_EQ(menu.count, 16);
}

TEST(SectionMenu, OneSectionForEveryFifthMapReachedThenCancel)
{
    struct Case {
        int highest;
        std::vector<std::string> items;
    };
    const auto section = [](int n, int level) {
        char text[64];
        std::snprintf(text, sizeof text, "Start in section %2d (level %2d)", n, level);
        return std::string(text);
    };
    const Case cases[] = {
        {0, {section(1, 1), "Cancel"}},
        {4, {section(1, 1), "Cancel"}},
        {5, {section(1, 1), section(2, 6), "Cancel"}},
        {12, {section(1, 1), section(2, 6), section(3, 11), "Cancel"}},
        {49, {section(1, 1), section(2, 6), section(3, 11), section(4, 16), section(5, 21),
              section(6, 26), section(7, 31), section(8, 36), section(9, 41), section(10, 46),
              "Cancel"}},
        // A config file may hold any number: the menu stops at the last map.
        {1000, {section(1, 1), section(2, 6), section(3, 11), section(4, 16), section(5, 21),
                section(6, 26), section(7, 31), section(8, 36), section(9, 41), section(10, 46),
                "Cancel"}},
        {-7, {"Cancel"}},
    };
    for (const Case& c : cases) {
        Menu menu = three_items();
        menu.selected = 2;
        build_section_menu(menu, c.highest);
        ASSERT_EQ(menu.count, int(c.items.size())) << c.highest;
        for (int i = 0; i < menu.count; ++i)
            EXPECT_EQ(menu.items[i], c.items[i]) << c.highest;
        EXPECT_EQ(menu.selected, 0);
        EXPECT_EQ(menu.longest, c.items.size() > 1 ? 30 : 6);
    }
    EXPECT_EQ(section(1, 1), "Start in section  1 (level  1)");
}

// Sprites at the sizes the screens expect: the box pieces, a 16 x 16 cursor
// and a 200 x 100 title picture; the rest 48 x 48 squares.
std::string title_sprites()
{
    return testing::screen_sprite_file({{3, 16, 16}, {120, 200, 100}});
}

class TitleScreen : public testing::GameTest {
protected:
    static void SetUpTestSuite() { start_program(title_sprites()); }

    void SetUp() override
    {
        testing::GameTest::SetUp();
        for (int n = 0; n < 6; ++n)
            std::filesystem::remove(demo_path(n));
    }

    static std::string demo_path(int n) { return "data/kelm/demo" + std::to_string(n); }

    static void write_demo(int n, const std::string& bytes)
    {
        test_support::write_file(demo_path(n), bytes);
    }

    static void clear_frame()
    {
        const Canvas canvas(get_frame_surface());
        canvas.fill_rect(0, 0, frame_width, frame_height, canvas.map_rgb(0, 0, 0));
    }

    // The whole frame is black except inside the rectangle.
    static bool black_outside(int x0, int y0, int x1, int y1)
    {
        for (int y = 0; y < frame_height; y += 3) {
            for (int x = 0; x < frame_width; x += 3) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                if (!inside && sprite_at(x, y) != -1)
                    return false;
            }
        }
        return true;
    }

    // A pass to handle the queued events, and one to draw what they led to.
    static void run_and_draw(TitleLoop& loop)
    {
        ASSERT_TRUE(loop.run_pass());
        ASSERT_TRUE(loop.run_pass());
    }
};

TEST_F(TitleScreen, TheMainMenuIsABoxOfTenByThreeCellsAt240And216)
{
    const Menu menu = three_items();
    clear_frame();
    menu.draw(Canvas(get_frame_surface()));
    EXPECT_EQ(sprite_at(236, 212), 41);
    EXPECT_EQ(sprite_at(240 + 160, 212), 41);
    EXPECT_EQ(sprite_at(236, 216 + 48), 41);
    EXPECT_EQ(sprite_at(240 + 160, 216 + 48), 41);
    EXPECT_EQ(sprite_at(236, 216), 40);
    EXPECT_EQ(sprite_at(240, 212), 39);
    EXPECT_EQ(sprite_at(240, 216), 3);  // the cursor on the first item
    EXPECT_EQ(sprite_at(240, 232), 38);
    EXPECT_EQ(sprite_at(240, 248), 38);
    EXPECT_EQ(text_at(256, 216, 9), "Play game");
    EXPECT_EQ(text_at(256, 232, 4), "Help");
    EXPECT_EQ(text_at(256, 248, 4), "Quit");
    EXPECT_EQ(sprite_at(256 + 64, 232), 38);  // the box goes on after a short item
    EXPECT_TRUE(black_outside(236, 212, 404, 268));
}

TEST_F(TitleScreen, TheTitlePictureIsCentredOverTheBlackOfAMissingDemo)
{
    TitleLoop loop;
    clear_frame();
    ASSERT_TRUE(loop.run_pass());
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::title);
    EXPECT_EQ(sprite_at(220, 190), 120);
    EXPECT_EQ(sprite_at(419, 289), 120);
    EXPECT_TRUE(black_outside(220, 190, 420, 290));
}

TEST_F(TitleScreen, TheKeyThatOpensTheMainMenuDoesNothingElse)
{
    TitleLoop loop;
    push_key(SDLK_DOWN);
    run_and_draw(loop);
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::main_menu);
    EXPECT_EQ(loop.main_items().selected, 0);
    EXPECT_EQ(sprite_at(240, 216), 3);
    EXPECT_EQ(text_at(256, 216, 9), "Play game");
    EXPECT_NE(sprite_at(220, 190), 120);  // no title picture behind the menu
}

TEST_F(TitleScreen, AltEnterSwitchesTheModeAndAlsoOpensTheMenu)
{
    TitleLoop loop;
    SDL_Event alt_enter = key_event(SDLK_RETURN);
    alt_enter.key.keysym.mod = KMOD_LALT;
    testing::push_event(alt_enter);
    run_and_draw(loop);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::main_menu);
    EXPECT_EQ(text_at(256, 216, 9), "Play game");  // drawn on the new window's frame

    // In a menu it switches back and chooses the selected item: "Help", left
    // with Escape, after which the main menu is shown again.
    push_key(SDLK_DOWN);
    alt_enter.key.keysym.mod = KMOD_RALT;
    testing::push_event(alt_enter);
    push_key(SDLK_ESCAPE);
    run_and_draw(loop);
    EXPECT_TRUE(fullscreen);
    EXPECT_NE(SDL_GetWindowFlags(get_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::main_menu);
    EXPECT_EQ(loop.main_items().selected, 1);
    EXPECT_EQ(queued_events(), 0);
}

TEST_F(TitleScreen, TheCursorWrapsAndStaysWhereItWasWhenTheMenuOpensAgain)
{
    TitleLoop loop;
    push_key(SDLK_SPACE);
    push_key(SDLK_UP);
    ASSERT_TRUE(loop.run_pass());
    EXPECT_EQ(loop.main_items().selected, 2);
    push_key(SDLK_DOWN);
    push_key(SDLK_DOWN);
    push_key(SDLK_ESCAPE);
    ASSERT_TRUE(loop.run_pass());
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::title);
    push_key(SDLK_x);
    run_and_draw(loop);
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::main_menu);
    EXPECT_EQ(loop.main_items().selected, 1);
    EXPECT_EQ(sprite_at(240, 216), 38);
    EXPECT_EQ(sprite_at(240, 232), 3);
}

TEST_F(TitleScreen, PlayGameShowsTheSectionsUpToTheHighestMap)
{
    highest_map = 12;
    TitleLoop loop;
    push_key(SDLK_a);
    push_key(SDLK_RETURN);
    run_and_draw(loop);
    ASSERT_EQ(loop.screen(), TitleLoop::Screen::section_menu);
    // Four items of at most 30 characters: the box at (72, 208).
    EXPECT_EQ(sprite_at(72, 208), 3);
    EXPECT_EQ(text_at(88, 208, 30), "Start in section  1 (level  1)");
    EXPECT_EQ(text_at(88, 224, 30), "Start in section  2 (level  6)");
    EXPECT_EQ(text_at(88, 240, 30), "Start in section  3 (level 11)");
    EXPECT_EQ(text_at(88, 256, 6), "Cancel");
    EXPECT_EQ(sprite_at(68, 204), 41);
    EXPECT_EQ(sprite_at(72 + 16 * 31, 208 + 64), 41);
}

TEST_F(TitleScreen, CancelAndEscapeLeaveTheSectionMenuWithoutAGame)
{
    highest_map = 12;
    TitleLoop loop;
    push_key(SDLK_a);
    push_key(SDLK_RETURN);
    push_key(SDLK_END);
    push_key(SDLK_RETURN);  // "Cancel", index 3: section start 15 lies beyond map 12
    ASSERT_TRUE(loop.run_pass());
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::title);
    EXPECT_EQ(loop.section_items().count, 4);

    push_key(SDLK_a);
    push_key(SDLK_RETURN);
    push_key(SDLK_ESCAPE);
    ASSERT_TRUE(loop.run_pass());
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::title);
    EXPECT_FALSE(std::filesystem::exists(preference_file("demo0")));  // no game was recorded
}

TEST_F(TitleScreen, HelpReturnsToTheMainMenu)
{
    TitleLoop loop;
    push_key(SDLK_a);
    push_key(SDLK_DOWN);
    push_key(SDLK_RETURN);
    push_key(SDLK_ESCAPE);  // leaves the help screen
    ASSERT_TRUE(loop.run_pass());
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::main_menu);
    EXPECT_EQ(loop.main_items().selected, 1);
}

TEST_F(TitleScreen, QuitEndsTheLoopAndLeavesLaterEventsQueued)
{
    push_key(SDLK_a);
    push_key(SDLK_UP);
    push_key(SDLK_RETURN);
    push_key(SDLK_z);
    main_menu();
    EXPECT_EQ(queued_events(), 1);
}

TEST_F(TitleScreen, ASectionStartsAGameAndTheTitleComesBackAfterIt)
{
    highest_map = 12;
    push_key(SDLK_a);
    push_key(SDLK_RETURN);
    push_key(SDLK_DOWN);
    push_key(SDLK_RETURN);  // section 2: the game starts on map 5
    push_key(SDLK_ESCAPE);  // the end-game question, answered yes
    push_key(SDLK_y);
    // The step drains the whole queue, so the keys for after the game are
    // queued only once it has read the answer and turns to the directions.
    bool queued = false;
    set_direction_reader([&queued] {
        if (queued)
            return;
        queued = true;
        push_text("ME");  // the name for the new high score
        push_key(SDLK_RETURN);
        push_key(SDLK_x);  // leaves the table
        push_key(SDLK_a);  // back on the title: open the menu and quit
        push_key(SDLK_END);
        push_key(SDLK_RETURN);
    });
    main_menu();

    EXPECT_TRUE(queued);

    EXPECT_EQ(queued_events(), 0);
    EXPECT_EQ(current_map, 5);
    EXPECT_EQ(level_stats[5].deaths, 1);
    EXPECT_STREQ(high_scores[0].name, "ME");
    const testing::Bytes recording = test_support::read_bytes(preference_file("demo0"));
    ASSERT_GE(recording.size(), 4u);
    EXPECT_EQ(testing::Bytes(recording.begin(), recording.begin() + 4),
              (testing::Bytes{5, 0, 0, 0}));
}

// Behind the title the demo catches up on every period that fell due, with no
// limit; the time spent reading the help is not made up for afterwards.
TEST_F(TitleScreen, TheDemoCatchesUpWithoutLimitButNotOnTheTimeOfTheHelp)
{
    std::string still(4 + 3000, '\0');  // map 1, no input
    still[0] = 1;
    for (int n = 0; n < 6; ++n)
        write_demo(n, still);
    TitleLoop loop;
    ASSERT_TRUE(demo_playing());
    int ticks = tick_count;
    SDL_Delay(30 * step_ms);
    ASSERT_TRUE(loop.run_pass());
    EXPECT_GE(tick_count - ticks, 29);  // more than the game loop's five

    bool helped = false;
    const testing::OnEachPoll reader([&helped] {
        if (helped || text_at(16, 448, 36) != "Press down for more, escape to exit.")
            return;
        helped = true;
        SDL_Delay(30 * step_ms);
        push_key(SDLK_ESCAPE);
    });
    push_key(SDLK_a);
    push_key(SDLK_DOWN);
    push_key(SDLK_RETURN);
    ASSERT_TRUE(loop.run_pass());
    ASSERT_TRUE(helped);
    ASSERT_EQ(loop.screen(), TitleLoop::Screen::main_menu);
    ticks = tick_count;
    ASSERT_TRUE(loop.run_pass());
    EXPECT_LT(tick_count - ticks, 15);
}

TEST_F(TitleScreen, MissingAndRefusedDemosAreSkippedWithoutStepping)
{
    const std::string map_3("\x03\x00\x00\x00", 4);
    write_demo(0, std::string("\x4d\x00\x00\x00", 4));  // map 77
    write_demo(1, std::string("\xff\xff\xff\xff", 4));  // map -1
    write_demo(3, std::string("\x32\x00\x00\x00", 4));  // map 50
    write_demo(4, map_3);                               // plays, and ends at its first step
    write_demo(5, "\x2c");                              // map 44 cut short: the rest reads as 0
    TitleLoop loop;
    for (int i = 0; i < 12; ++i) {
        const int ticks = tick_count;
        loop.step();
        const int d = loop.demo_number();
        clear_frame();
        Canvas canvas(get_frame_surface());
        loop.draw(canvas);
        if (d == 4 || d == 5) {
            EXPECT_EQ(current_map, d == 4 ? 3 : 44);
            EXPECT_EQ(text_at(16, 16, 6), "Score:") << d;
            continue;
        }
        // No level to step or draw: the title over black.
        EXPECT_EQ(tick_count, ticks) << d;
        EXPECT_FALSE(demo_playing()) << d;
        EXPECT_EQ(sprite_at(220, 190), 120) << d;
        EXPECT_TRUE(black_outside(220, 190, 420, 290)) << d;
    }
}

// Without the sprite file: the title picture has no size, nothing is drawn
// but the demo's fills, and the menus still work.
class TitleWithoutSprites : public testing::GameTest {
protected:
    static void SetUpTestSuite()
    {
        start_program(title_sprites());
        std::filesystem::remove("data/kelm/graphics");
        load_sprites();
    }
};

TEST_F(TitleWithoutSprites, TheLoopRunsAndQuits)
{
    ASSERT_EQ(sprite(120), nullptr);
    TitleLoop loop;
    ASSERT_TRUE(loop.run_pass());
    push_key(SDLK_a);
    push_key(SDLK_RETURN);
    ASSERT_TRUE(loop.run_pass());
    ASSERT_TRUE(loop.run_pass());
    EXPECT_EQ(loop.screen(), TitleLoop::Screen::section_menu);
    EXPECT_TRUE(drawing_lost);
    push_key(SDLK_ESCAPE);
    push_key(SDLK_a);
    push_key(SDLK_UP);
    push_key(SDLK_RETURN);
    EXPECT_FALSE(loop.run_pass());
    EXPECT_EQ(testing::frame_value(320, 240), 0);
}

}  // namespace
}  // namespace morvane::kelm
