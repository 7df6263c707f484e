// The game step driven through the media layer's event queue: pause and
// continue, the end-game question, help, the direction flags from keys,
// controller and reader, the input byte in a recording, and the collision
// pass across the wrapping edges.
#include "game/step.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/controller.h"
#include "game/demo_files.h"
#include "game/play_state.h"
#include "game/timing.h"
#include "game/wanderers.h"
#include "tests/game/game_fixtures.h"

namespace morvane::kelm {
namespace {

using testing::push_key;
using testing::spawn_map;
using testing::text_at;

// Fixture for the step tests: each test begins on a freshly spawned map 1, and recorded() gives
// back the demo bytes a test has written.
class GameStep : public testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The level starts paused here, which the first test checks before any key is pushed.
        spawn_map(1);
    }

    // The demo bytes written so far; ends the recording.
    testing::Bytes recorded() const
    {
        // The recording is stopped before the file is read, so every step recorded so far is in
        // the bytes returned.
        stop_demo_recording();
        return test_support::read_bytes(preference_file("demo0"));
    }
};

TEST_F(GameStep, APausedStepOnlyReadsEvents)
{
    ASSERT_TRUE(start_demo_recording(0, 1));
    const testing::LevelState before = testing::level_state();
    // With nothing queued, a paused step only drains the events: the level stays the same and
    // tick_count does not move.
    game_tick();
    EXPECT_TRUE(paused);
    EXPECT_EQ(testing::level_state(), before);
    EXPECT_EQ(tick_count, 0);

    push_key(SDLK_SPACE);
    // Zeroed so the check below can see that continuing play sets the clock again.
    last_tick_time = 0;
    game_tick();
    EXPECT_FALSE(paused);
    EXPECT_EQ(tick_count, 1);
    EXPECT_GT(last_tick_time, 0u);  // the step clock restarts when play goes on
    EXPECT_FALSE(testing::level_state() == before);

    // A recording is a four-byte header whose first byte is the map number, then one input byte
    // per unpaused step; the paused step before Space added nothing.
    const testing::Bytes bytes = recorded();
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 0);  // the one unpaused step's input byte, no keys held
}

// One pause case: the level's paused flag is set directly, the events are queued in order, and a
// single step must leave the flag at paused_after.
struct PauseCase {
    const char* name;
    bool paused_before;
    std::vector<SDL_Event> events;
    bool paused_after;
};

// Builds a key event with only its type and key code set; every other field stays zero.
SDL_Event key_event(Uint32 type, SDL_Keycode key)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event window_event(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event button_event(Uint32 type)
{
    SDL_Event event{};
    event.type = type;
    return event;
}

TEST_F(GameStep, KeysButtonsAndFocusPauseAndContinue)
{
    const PauseCase cases[] = {
        {"any key continues", true, {key_event(SDL_KEYDOWN, SDLK_a)}, false},
        {"a button release continues", true, {button_event(SDL_JOYBUTTONUP)}, false},
        {"a button press does not", true, {button_event(SDL_JOYBUTTONDOWN)}, true},
        {"releasing P pauses", false, {key_event(SDL_KEYUP, SDLK_p)}, true},
        {"releasing another key does not", false, {key_event(SDL_KEYUP, SDLK_q)}, false},
        {"P pressed and released stays paused", true,
         {key_event(SDL_KEYDOWN, SDLK_p), key_event(SDL_KEYUP, SDLK_p)}, true},
        {"losing the focus pauses", false, {window_event(SDL_WINDOWEVENT_FOCUS_LOST)}, true},
        {"gaining it does not continue", true, {window_event(SDL_WINDOWEVENT_FOCUS_GAINED)}, true},
    };
    // All cases share one level, so the tick count is taken before each step rather than assumed.
    for (const PauseCase& c : cases) {
        paused = c.paused_before;
        for (const SDL_Event& event : c.events)
            testing::push_event(event);
        const int ticks = tick_count;
        game_tick();
        EXPECT_EQ(paused, c.paused_after) << c.name;
        // A step that ends unpaused plays exactly one tick; one that ends paused plays none.
        EXPECT_EQ(tick_count, ticks + (c.paused_after ? 0 : 1)) << c.name;
    }
}

TEST_F(GameStep, EscapeAsksWhetherToEndTheGame)
{
    struct Answer {
        SDL_Keycode key;
        Uint16 mod;
        bool ends;
    };
    // Alt+Enter switches the display mode and, being a Return, says no.
    const Answer answers[] = {{SDLK_y, KMOD_NONE, true},       {SDLK_n, KMOD_NONE, false},
                              {SDLK_RETURN, KMOD_NONE, false}, {SDLK_ESCAPE, KMOD_NONE, false},
                              {SDLK_RETURN, KMOD_LALT, false}, {SDLK_y, KMOD_LSHIFT, true}};
    // Each answer gets a new map so that an earlier "yes" leaves no ended level behind.
    for (const auto& [key, mod, ends] : answers) {
        spawn_map(1);
        lives = 3;
        push_key(SDLK_ESCAPE);
        // The button release and the key release are queued ahead of the answer, so the question
        // must pass over both before it reaches the key press.
        testing::push_event(button_event(SDL_JOYBUTTONUP));  // ignored by the question
        push_key(key, SDL_KEYUP);                            // so is a release
        SDL_Event answer = key_event(SDL_KEYDOWN, key);
        answer.key.keysym.mod = mod;
        testing::push_event(answer);
        const bool was_fullscreen = fullscreen;
        last_tick_time = 0;
        game_tick();
        // The Alt+Enter case skips the text check, because its frame is replaced.
        if (mod != KMOD_LALT) {  // a new mode brings a new, blank frame
            EXPECT_EQ(text_at(248, 232, 9), "End game?");
            EXPECT_TRUE(testing::box_shown(248, 232, 9, 1));
        }
        EXPECT_FALSE(paused);  // Escape continued the paused level first
        EXPECT_GT(last_tick_time, 0u);
        EXPECT_EQ(level_running, !ends) << key;
        EXPECT_EQ(lives, ends ? 0 : 3) << key;
        // Only Alt+Enter toggles the mode; Shift+Y still counts as yes.
        EXPECT_EQ(fullscreen, mod == KMOD_LALT ? !was_fullscreen : was_fullscreen) << key;
        EXPECT_EQ(tick_count, 1);
        // Reset by hand so the next round again expects a count of exactly one.
        tick_count = 0;
    }
    // Only one answer toggled the mode, so ending windowed means it began full screen; the flag
    // and the window are then set back to full screen.
    EXPECT_FALSE(fullscreen);
    fullscreen = true;
    ASSERT_FALSE(set_video_mode(true));
}

TEST_F(GameStep, F1ContinuesAndShowsTheHelp)
{
    // Escape is queued behind F1 to leave the help screen, so the step returns with the level
    // still running and unpaused.
    push_key(SDLK_F1);
    push_key(SDLK_ESCAPE);
    last_tick_time = 0;
    game_tick();
    EXPECT_EQ(text_at(16, 448, 36), "Press down for more, escape to exit.");
    EXPECT_FALSE(paused);
    EXPECT_GT(last_tick_time, 0u);
    EXPECT_TRUE(level_running);
}

TEST_F(GameStep, DirectionKeysAndControllerAxesSetTheFlags)
{
    struct Case {
        std::vector<SDL_Scancode> keys;
        int axis_x, axis_y;
        int byte;  // bit 0 up, 1 down, 2 left, 3 right
    };
    // The axis threshold is strict: 16384 on either axis sets nothing, while 16385 sets right and,
    // since negative y is up, up, giving 8 + 1 = 9. Likewise x -32768 with y 32767 gives left plus
    // down, 4 + 2 = 6.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{SDL_SCANCODE_UP}, 0, 0, 1},
        {{SDL_SCANCODE_KP_8}, 0, 0, 1},
        {{SDL_SCANCODE_W}, 0, 0, 1},
        {{SDL_SCANCODE_DOWN}, 0, 0, 2},
        {{SDL_SCANCODE_KP_2}, 0, 0, 2},
        {{SDL_SCANCODE_S}, 0, 0, 2},
        {{SDL_SCANCODE_LEFT}, 0, 0, 4},
        {{SDL_SCANCODE_KP_4}, 0, 0, 4},
        {{SDL_SCANCODE_A}, 0, 0, 4},
        {{SDL_SCANCODE_RIGHT}, 0, 0, 8},
        {{SDL_SCANCODE_KP_6}, 0, 0, 8},
        {{SDL_SCANCODE_D}, 0, 0, 8},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 0, 0, 12},
        {{SDL_SCANCODE_KP_5, SDL_SCANCODE_Q}, 0, 0, 0},
        {{}, 16384, -16384, 0},
        {{}, 16385, -16385, 9},
        {{}, -32768, 32767, 6},
        {{SDL_SCANCODE_LEFT}, 20000, 0, 12},  // the controller adds, never clears
    };
    for (const Case& c : cases) {
        // A keyboard state indexed by scancode, with 1 for a held key, as set_direction_flags
        // reads it.
        std::array<Uint8, SDL_NUM_SCANCODES> keys{};
        for (const SDL_Scancode key : c.keys)
            keys[key] = 1;
        set_direction_flags(keys.data(), c.axis_x, c.axis_y);
        EXPECT_EQ(input_byte(), c.byte) << c.keys.size() << " " << c.axis_x << " " << c.axis_y;
    }
}

TEST_F(GameStep, AnInputByteSetsTheFlagsItWasMadeOf)
{
    // Every combination of the four low bits must survive the round trip through the flags
    // unchanged.
    for (int byte = 0; byte < 16; ++byte) {
        set_input_byte(byte);
        EXPECT_EQ(input_byte(), byte);
    }
    set_input_byte(0xF2);  // a demo byte's high bits mean nothing
    // 0xF2 keeps its low nibble 2, so only down is set.
    EXPECT_TRUE(input_down && !input_up && !input_left && !input_right);
}

TEST_F(GameStep, TheFirstControllerSteersAndItsButtonContinues)
{
    // The dummy window never has the keyboard focus, without which the media
    // layer would drop controller input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A virtual controller with two axes, one button and no hats; open_joystick runs after it is
    // attached so that it can find it.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 1, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    open_joystick();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualAxis(pad, 0, -20000);
    SDL_JoystickSetVirtualAxis(pad, 1, 16384);
    // A press and then a release, because only the release continues the paused level.
    SDL_JoystickSetVirtualButton(pad, 0, SDL_PRESSED);
    SDL_JoystickUpdate();
    SDL_JoystickSetVirtualButton(pad, 0, SDL_RELEASED);
    SDL_JoystickUpdate();
    EXPECT_EQ(joystick_axis_x(), -20000);
    EXPECT_EQ(joystick_axis_y(), 16384);

    game_tick();
    EXPECT_FALSE(paused);
    EXPECT_EQ(input_byte(), 4);  // left; 16384 down is not past the threshold

    SDL_JoystickClose(pad);
    // Closing the controller sets the axes read back to zero.
    close_joystick();
    EXPECT_EQ(joystick_axis_x(), 0);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(GameStep, TheReaderSuppliesTheFlagsAndTheByteIsRecorded)
{
    ASSERT_TRUE(start_demo_recording(0, 1));
    // The reader sets the flags itself; up + right is 1 + 8 = 9, which is the byte the recording
    // must hold for that step.
    set_direction_reader([] {
        input_up = true;
        input_right = true;
    });
    paused = false;
    game_tick();
    EXPECT_TRUE(input_up && input_right && !input_down && !input_left);
    EXPECT_EQ(recorded().at(4), 9);

    // An empty reader hands the flags back to the keyboard.
    set_direction_reader({});
    game_tick();
    EXPECT_EQ(input_byte(), 0);  // the keyboard again, with nothing held
}

TEST_F(GameStep, TouchingIsMeasuredTheShorterWayAroundTheMap)
{
    // Each case holds only when both axes are under 48 apart the short way round. The cases fix
    // the wrap at 768 pixels: 0 and 728 lie 40 apart and touch, 0 and 720 lie 48 apart and do not,
    // and (721, 721) is 47 away on each axis.
    testing::build_text_grid(std::vector<std::string>(16, std::string(16, '.')));
    struct Case {
        int xa, ya, xb, yb;
        bool touch;
    };
    const Case cases[] = {
        {0, 0, 47, 47, true},    {0, 0, 48, 0, false},     {0, 0, 0, 48, false},
        {0, 0, 728, 0, true},    {0, 0, 720, 0, false},    {0, 0, 0, 728, true},
        {0, 0, 721, 721, true},  {100, 0, 52, 0, false},   {100, 0, 53, 0, true},
        {0, 0, 728, 100, false},
    };
    for (const Case& c : cases) {
        const Spark a(c.xa, c.ya), b(c.xb, c.yb);
        EXPECT_EQ(objects_touch(a, b), c.touch) << c.xa << "," << c.ya << " " << c.xb << "," << c.yb;
        // Touching must not depend on which object is passed first.
        EXPECT_EQ(objects_touch(b, a), c.touch);
    }
}

TEST_F(GameStep, APoweredPlayerDestroysEveryMonsterItTouchesInOnePass)
{
    testing::build_text_grid({"########", "#      #", "#      #", "########"});
    clear_objects();
    add_object(new Player(2, 1));
    add_object(new PurpleTriangle(2, 1));
    add_object(new PurpleTriangle(2, 1));
    // Slots 0 to 3 in order: the player, two triangles on its cell, and one triangle apart from
    // them.
    add_object(new PurpleTriangle(6, 2));  // far away
    // A running power timer makes touched monsters die instead of the player.
    power_timer = 600;
    chain_bonus = 10;
    paused = false;
    object_slots[0]->dead = true;  // the player's slot is never emptied by the step
    game_tick();

    ASSERT_NE(object_slots[0], nullptr);
    EXPECT_EQ(object_slots[1], nullptr);
    EXPECT_EQ(object_slots[2], nullptr);
    EXPECT_NE(dynamic_cast<const PurpleTriangle*>(object_slots[3]), nullptr);
    // The two sparks went into the first free slots after the monsters.
    EXPECT_NE(dynamic_cast<const Spark*>(object_slots[4]), nullptr);
    EXPECT_NE(dynamic_cast<const Spark*>(object_slots[5]), nullptr);
    // Each kill adds the chain bonus and then doubles it: 10 is scored and the bonus becomes 20,
    // then 20 is scored and it becomes 40.
    EXPECT_EQ(score, 10 + 20);
    EXPECT_EQ(chain_bonus, 40);
}

}  // namespace
}  // namespace morvane::kelm
