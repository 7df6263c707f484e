// The intro: the bouncing in half pixels, the layout of both lines with the
// gap, the switch from line 1 to line 2, a key ending it, and running without
// the sprite file.
#include "game/intro.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/timing.h"
#include "game/title.h"
#include "tests/game/game_fixtures.h"

namespace morvane::kelm {
namespace {

using testing::push_key;
using testing::queued_events;
using testing::sprite_at;

// Intro letter n (108 to 119) is (n - 90) x (n - 80) pixels; sprite 100, drawn
// by no code, is a 30 x 40 letter; every other sprite is 48 x 48.
std::string intro_sprites()
{
    std::string bytes;
    for (int n = 0; n < sprite_count; ++n) {
        int w = 48, h = 48;
        if (n >= 108 && n <= 119)
            w = n - 90, h = n - 80;
        if (n == 100)
            w = 30, h = 40;
        bytes += testing::image_bytes(n == font_sprite ? testing::test_font()
                                                       : testing::plain_image(w, h, std::uint16_t(n + 1)));
    }
    return bytes;
}

class Intro : public testing::GameTest {
protected:
    static void SetUpTestSuite() { start_program(intro_sprites()); }

    static void clear_frame()
    {
        const Canvas canvas(get_frame_surface());
        canvas.fill_rect(0, 0, frame_width, frame_height, canvas.map_rgb(0, 0, 0));
    }
};

TEST_F(Intro, ALetterOfHeight40BouncesTenTimesAndLeavesAfter200Steps)
{
    BouncingText text;
    text.clear();
    text.add_letter(100, 20);
    text.start();
    EXPECT_EQ(text.advance[0], 31);
    EXPECT_EQ(text.start_x, 304);
    EXPECT_EQ(text.floor, 420);
    EXPECT_EQ(text.y[0], -40);

    int top_speed_step = 0, bounces = 0, landed_step = 0, steps = 0;
    while (!text.finished() && steps < 1000) {
        const int before = text.velocity[0];
        text.step();
        ++steps;
        if (text.velocity[0] == 10 && top_speed_step == 0)
            top_speed_step = steps;
        if (before >= 0 && text.velocity[0] <= 0)  // it was going down and turned back
            ++bounces;
        if (text.landed[0] && landed_step == 0) {
            landed_step = steps;
            EXPECT_EQ(text.y[0], 421);  // moved on from the floor in the step it landed
        }
        EXPECT_LE(text.velocity[0], 10);
    }
    EXPECT_EQ(top_speed_step, 10);
    EXPECT_EQ(bounces, 10);
    EXPECT_EQ(landed_step, 142);
    EXPECT_EQ(steps, 200);
    EXPECT_GE(text.y[0], 960);
}

TEST_F(Intro, ABounceReturnsTheLetterOneUnitSlower)
{
    BouncingText text;
    text.clear();
    text.add_letter(100, 20);
    text.start();
    text.y[0] = 415;
    text.velocity[0] = 9;  // becomes 10, reaching 425: 5 half pixels below the floor
    text.step();
    EXPECT_EQ(text.velocity[0], -9);
    EXPECT_EQ(text.y[0], 415);
    EXPECT_FALSE(text.landed[0]);

    text.y[0] = 419;
    text.velocity[0] = 0;  // speed 0 off the floor: it starts falling again
    text.step();
    EXPECT_EQ(text.velocity[0], 0);  // 1 on arriving exactly at the floor bounces to 0
    EXPECT_EQ(text.y[0], 420);
    text.step();
    EXPECT_TRUE(text.landed[0]);
    EXPECT_EQ(text.y[0], 421);
    text.y[0] = 500;
    text.velocity[0] = 3;
    text.step();
    EXPECT_EQ(text.velocity[0], 4);  // a landed letter falls through the floor
    EXPECT_EQ(text.y[0], 504);
}

TEST_F(Intro, LineOneIsCentredWithItsGapAndRestsOnTheMiddleOfTheScreen)
{
    BouncingText text;
    build_intro_line(text, 1);
    ASSERT_EQ(text.count, 12);
    EXPECT_EQ(text.sprite[6], -1);
    EXPECT_EQ(text.advance[6], 16);
    EXPECT_EQ(text.baseline[6], 0);
    EXPECT_EQ(text.advance[0], 19);  // sprite 108 is 18 wide
    text.start();
    // Advances 19 + 20 + 21 + 22 + 23 + 24 + 16 + 25 + 23 + 26 + 27 + 23 = 269.
    EXPECT_EQ(text.start_x, 185);
    // The lowest letter bottom is sprite 115's: baseline 21 + height 35.
    EXPECT_EQ(text.floor, 424);
    EXPECT_EQ(text.y[0], -28);
    EXPECT_EQ(text.y[7], -34 - 7);  // one half pixel higher per item, the gap counted

    for (int i = 0; i < text.count; ++i)
        text.y[i] = text.floor;
    clear_frame();
    text.draw(Canvas(get_frame_surface()));
    // The line's top is at row 212; each letter at its baseline below it.
    EXPECT_EQ(sprite_at(185, 212), 108);
    EXPECT_EQ(sprite_at(204, 233), 109);
    EXPECT_EQ(sprite_at(290, 234), 113);
    EXPECT_EQ(sprite_at(312, 234), 113);
    EXPECT_EQ(sprite_at(330, 212), 114);
    EXPECT_EQ(sprite_at(330 + 25 + 23 + 26 + 27, 233 + 31), 112);
    for (int x = 313; x < 330; ++x) {
        for (int row = 212; row < 212 + 56; ++row)
            ASSERT_EQ(sprite_at(x, row), -1) << x << "," << row;  // the gap is never drawn
    }
}

TEST_F(Intro, LineTwoHasEightLetters)
{
    BouncingText text;
    build_intro_line(text, 2);
    ASSERT_EQ(text.count, 8);
    const int sprites[] = {117, 113, 112, 118, 112, 111, 119, 118};
    const int baselines[] = {19, 22, 21, 21, 21, 21, 10, 21};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(text.sprite[i], sprites[i]);
        EXPECT_EQ(text.baseline[i], baselines[i]);
    }
    text.start();
    // Advances 28 + 24 + 23 + 29 + 23 + 22 + 30 + 29 = 208; bottoms up to 21 + 38.
    EXPECT_EQ(text.start_x, 216);
    EXPECT_EQ(text.floor, 421);
}

TEST_F(Intro, ALetterAboveTheScreenIsDrawnAtHalfItsHeightTruncatedTowardZero)
{
    BouncingText text;
    build_intro_line(text, 1);
    text.start();
    clear_frame();
    text.draw(Canvas(get_frame_surface()));
    // Sprite 114 (34 high) at y = -41 half pixels: row -20, so rows 0 to 13 show.
    EXPECT_EQ(sprite_at(330, 13), 114);
    EXPECT_EQ(sprite_at(330, 14), -1);
    // Sprite 108 (28 high) at y = -28: row -14, rows 0 to 13.
    EXPECT_EQ(sprite_at(185, 13), 108);
    EXPECT_EQ(sprite_at(185, 14), -1);
}

TEST_F(Intro, AnEmptyLineIsCentredAndAlreadyFinished)
{
    BouncingText text;
    text.clear();
    text.start();
    EXPECT_EQ(text.start_x, 320);
    EXPECT_EQ(text.floor, 480);
    EXPECT_TRUE(text.finished());
}

TEST_F(Intro, LineTwoFollowsLineOneAndTheIntroEndsWhenItHasFallen)
{
    IntroSequence intro;
    EXPECT_EQ(intro.line(), 1);
    int steps = 0;
    while (intro.line() == 1 && steps < 2000) {
        ASSERT_TRUE(intro.step());
        ++steps;
    }
    ASSERT_EQ(intro.line(), 2);
    EXPECT_GT(steps, 200);
    EXPECT_EQ(intro.text().count, 8);
    EXPECT_FALSE(intro.text().finished());
    EXPECT_EQ(intro.text().y[0], -37);  // just started: sprite 117 is 37 high

    int line_2_steps = 1;
    while (intro.step() && line_2_steps < 2000) {
        ASSERT_FALSE(intro.text().finished());
        ++line_2_steps;
    }
    EXPECT_GE(line_2_steps, 200);
    EXPECT_LT(line_2_steps, 2000);
    EXPECT_TRUE(intro.text().finished());
}

TEST_F(Intro, AKeyEndsTheIntroAndIsNotHandedToTheTitle)
{
    push_key(SDLK_a);
    push_key(SDLK_a, SDL_KEYUP);
    intro_sequence();
    // It stopped reading at the key press: the release is still queued.
    EXPECT_EQ(queued_events(), 1);

    TitleLoop title;
    title.run_pass();
    EXPECT_EQ(title.screen(), TitleLoop::Screen::title);
}

// The intro steps through every period that fell due before it draws again,
// with no limit: after a stall of 30 periods its first letter has fallen
// 30 steps' worth, not five.
TEST_F(Intro, AfterAStallEveryDueStepRunsBeforeTheNextFrame)
{
    SDL_Surface* frame = get_frame_surface();
    Uint32& corner = static_cast<Uint32*>(frame->pixels)[479 * (frame->pitch / 4) + 639];
    constexpr Uint32 mark = 0x00ABCDEF;  // the intro's black fill covers it on each frame
    // Frames met by the polls: the first is followed by the stall, the second
    // still shows the letters from before it, the third after the steps.
    int frames = 0;
    int top_row = -1;
    corner = mark;
    const testing::OnEachPoll poll([&] {
        if (corner == mark || frames > 2)
            return;  // no new frame since the last poll
        if (frames == 0)
            SDL_Delay(30 * step_ms);
        if (frames == 2) {
            for (int row = 0; row < frame_height && top_row < 0; ++row) {
                if (sprite_at(187, row) == 108)
                    top_row = row;
            }
            push_key(SDLK_SPACE);
        }
        corner = mark;
        ++frames;
    });
    intro_sequence();
    // Letter 108 starts at y = -28 half pixels: after five steps its top would
    // be at row -7, after 29 at row 108; it reaches the floor at row 212.
    EXPECT_GE(top_row, 100);
    EXPECT_LE(top_row, 212);
}

TEST_F(Intro, OtherEventsDoNotEndTheIntro)
{
    push_key(SDLK_a, SDL_KEYUP);
    testing::push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    push_key(SDLK_b);
    push_key(SDLK_c);
    intro_sequence();
    EXPECT_EQ(queued_events(), 1);  // the c press
}

// Without the sprite file every letter is 0 x 0: the line still lays out,
// bounces and falls away, and the frames stay black.
class IntroWithoutSprites : public testing::GameTest {
protected:
    static void SetUpTestSuite()
    {
        start_program(intro_sprites());
        std::filesystem::remove("data/kelm/graphics");
        load_sprites();
    }
};

TEST_F(IntroWithoutSprites, RunsToItsEndOnABlackScreen)
{
    ASSERT_EQ(sprite(108), nullptr);
    IntroSequence intro;
    EXPECT_EQ(intro.text().advance[0], 1);
    EXPECT_EQ(intro.text().start_x, (640 - 11 - 16) / 2);  // eleven letters of width 0
    EXPECT_EQ(intro.text().floor, 480 - 22);
    int steps = 0;
    while (intro.step() && steps < 5000) {
        if (steps % 50 == 0)
            intro.draw(Canvas(get_frame_surface()));
        ++steps;
    }
    EXPECT_LT(steps, 5000);
    EXPECT_TRUE(drawing_lost);
    for (int y = 0; y < frame_height; y += 7) {
        for (int x = 0; x < frame_width; x += 7)
            ASSERT_EQ(sprite_at(x, y), -1);
    }
}

}  // namespace
}  // namespace morvane::kelm
