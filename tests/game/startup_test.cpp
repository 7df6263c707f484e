// Start-up and shutdown under the dummy drivers, the failure lines, the event
// reader's window close and Alt+Enter, and the program's exit code.
#include "game/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "game/canvas.h"
#include "game/sound.h"
#include "game/sprites.h"
#include "game/timing.h"
#include "game/video.h"
#include "tests/game/interposed_calls.h"
#include "tests/game/media_fixtures.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"

namespace morvane::kelm {
namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the preference folder into the test directory, so start_up creates it there and
        // nothing outside the test is touched.
        setenv("XDG_DATA_HOME", (dir_.path() / "home").c_str(), 1);
        // Tests change these globals, so set-up and tear-down both put back full screen with no
        // drawing lost.
        drawing_lost = false;
        fullscreen = true;
    }
    void TearDown() override
    {
        // This also runs after a test's own shut_down, as in OpensEverythingAndShutDownClosesIt,
        // so a second call must be harmless. It also keeps a failed ASSERT from leaving SDL
        // running for the next test.
        shut_down();
        drawing_lost = false;
        fullscreen = true;
    }

    // Runs start-up and answers what it wrote to the standard error stream.
    std::string start_up_failing()
    {
        ::testing::internal::CaptureStderr();
        const bool started = start_up();
        // Taken before shut_down, so the expected line can quote the media layer's own message.
        error_ = SDL_GetError();
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started);
        // A failed start-up must leave no SDL subsystem initialised once shut_down has run.
        shut_down();
        EXPECT_FALSE(sdl_is_initialised());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
        return written;
    }

    // Builds a Return press with the given modifiers. In the tests, only left or right Alt
    // switches the mode.
    static SDL_Event alt_return(Uint16 mod)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_RETURN;
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        event.key.keysym.mod = mod;
        return event;
    }

    // Pushes the event, drains the queue as every loop of the game does, and
    // answers the key press that poll_event handed over.
    static SDL_Event push_and_poll(SDL_Event event)
    {
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_Event key{};
        SDL_Event got{};
        // poll_event answers nonzero while events remain. Only the last key press is kept, and it
        // is compared afterwards.
        while (poll_event(got) != 0) {
            if (got.type == SDL_KEYDOWN)
                key = got;
        }
        EXPECT_EQ(key.type, Uint32(SDL_KEYDOWN)) << "the key press did not come back";
        return key;
    }

    // A death test's child ends by exit, which skips the fixture's destructor:
    // its directory goes at exit instead, after the child says whether
    // shut_down ran, when asked to.
    void remove_directory_at_exit(bool report_shut_down = false)
    {
        // std::atexit takes a plain function, so the lambda cannot capture anything; the directory
        // and the flag go through statics instead.
        static std::filesystem::path child_dir;
        static bool report;
        child_dir = dir_.path();
        report = report_shut_down;
        std::atexit([] {
            // Prints the "shut down" line that the death test's expected output ends with, proving
            // shut_down ran before exit.
            if (report && !sdl_is_initialised())
                std::fputs("shut down\n", stderr);
            std::error_code ignored;
            std::filesystem::remove_all(child_dir, ignored);
        });
    }

    testing::TempWorkDir dir_;
    std::string error_;
};

TEST_F(StartUp, OpensEverythingAndShutDownClosesIt)
{
    dir_.write_sprites(testing::full_sprite_file());
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    EXPECT_TRUE(sdl_is_initialised());
    // With a mask, SDL_WasInit answers which of those subsystems are running; all three must be
    // set.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK),
              Uint32(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK));
    EXPECT_STREQ(SDL_GetWindowTitle(get_window()), "Kelm v2.0");
    EXPECT_NE(SDL_GetWindowFlags(get_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY), "0");
    EXPECT_TRUE(audio_is_open());
    for (int effect = 0; effect < sound_count; ++effect)
        EXPECT_TRUE(sound_loaded(effect));
    EXPECT_NE(sprite(0), nullptr);
    EXPECT_NE(sprite(133), nullptr);
    // SDL_GetTicks counts from initialisation, so after a 2 ms delay it is above 0. A nonzero
    // last_tick_time that is no later than now therefore shows reset_tick_clock stored the current
    // time.
    last_tick_time = 0;
    SDL_Delay(2);
    reset_tick_clock();
    EXPECT_GT(last_tick_time, 0u);
    EXPECT_LE(last_tick_time, SDL_GetTicks());

    shut_down();
    EXPECT_FALSE(sdl_is_initialised());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    EXPECT_FALSE(audio_is_open());
    EXPECT_FALSE(sound_loaded(0));
    EXPECT_EQ(sprite(0), nullptr);
    EXPECT_EQ(get_window(), nullptr);
}

TEST_F(StartUp, AFrameIsDrawnIntoTheFrameSurface)
{
    dir_.write_sprites(testing::full_sprite_file());
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    SDL_Surface* frame = get_frame_surface();
    const Canvas canvas(frame);
    // Clearing to black makes every pixel not drawn read 0 below.
    canvas.fill_rect(0, 0, 640, 480, canvas.map_rgb(0, 0, 0));
    canvas.draw_sprite(100, 100, 7);
    canvas.draw_text(300, 200, "Hi");
    present_screen();

    const auto rgb = [frame](int x, int y) {
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<const Uint32*>(frame->pixels)[y * (frame->pitch / 4) + x],
                   frame->format, &r, &g, &b);
        // Packs the channels as 0xRRGGBB.
        return r << 16 | g << 8 | b;
    };
    const auto of_value = [](std::uint16_t v) {
        // Converts a 15-bit value into the same packing. For example, 8 has blue 8, and 8 << 3 =
        // 0x40 gives 0x000040.
        return int((v >> 10 & 31) << 3 << 16 | (v >> 5 & 31) << 3 << 8 | (v & 31) << 3);
    };
    EXPECT_EQ(rgb(100, 100), of_value(8));  // sprite 7 is a square of the value 8
    EXPECT_EQ(rgb(147, 147), of_value(8));
    // A 48 x 48 sprite at (100, 100) covers 100 to 147, so 148 lies just outside it.
    EXPECT_EQ(rgb(148, 148), 0);
    EXPECT_EQ(rgb(300, 200), of_value(testing::glyph_value('H')));
    // Glyphs stand 16 pixels apart: 'H' starts at 300 and 'i' at 316, and at 332, after the two
    // characters, nothing is drawn.
    EXPECT_EQ(rgb(316, 200), of_value(testing::glyph_value('i')));
    EXPECT_EQ(rgb(332, 200), 0);
    EXPECT_FALSE(drawing_lost);
}

TEST_F(StartUp, SpritesAreInTheFramesLayoutAlsoAfterAModeSwitch)
{
    dir_.write_sprites(testing::full_sprite_file());
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    // The frame is made before the sprites load and made anew by Alt+Enter.
    EXPECT_EQ(sprite(7)->format->format, get_frame_surface()->format->format);
    // Switches to windowed mode, which makes a new frame; the loaded sprites must still match its
    // layout.
    ASSERT_FALSE(set_video_mode(false));
    EXPECT_EQ(sprite(7)->format->format, get_frame_surface()->format->format);
}

TEST_F(StartUp, WithoutTheSpriteFileTheProgramRunsAndDrawsOnlyFills)
{
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    EXPECT_EQ(sprite(2), nullptr);
    EXPECT_EQ(sprite_width(120), 0);
    const Canvas canvas(get_frame_surface());
    canvas.fill_rect(0, 0, 640, 480, canvas.map_rgb(0, 0, 0));
    canvas.draw_text(0, 0, "Kelm");
    // The text needs the font sprite, which is missing, so the drawing is reported lost.
    EXPECT_TRUE(drawing_lost);
    canvas.fill_rect(0, 0, 2, 2, canvas.map_rgb(255, 255, 255));
    // A fill still reaches the frame without any sprite file.
    EXPECT_EQ(static_cast<const Uint32*>(get_frame_surface()->pixels)[0], 0x00FFFFFFu);
    present_screen();
}

TEST_F(StartUp, AMissingSoundFailsWithItsLine)
{
    // With bang.wav absent, start-up stops at that sound and prints its line.
    dir_.write_sounds("bang.wav");
    const std::string written = start_up_failing();
    EXPECT_EQ(written,
              "Error loading sound 'bang.wav': data/kelm/sounds/bang.wav: No such file or "
              "directory\n");
    EXPECT_FALSE(audio_is_open());
    EXPECT_FALSE(sound_loaded(0));
}

TEST_F(StartUp, NoAudioDeviceFailsWithTheSoundSystemLine)
{
    dir_.write_sounds();
    // A driver that starts but cannot open its device: a file in no directory.
    const test_support::scoped_env driver("SDL_AUDIODRIVER", "disk");
    // Compared with error_ below, since the reason is the media layer's own message.
    const test_support::scoped_env file("SDL_DISKAUDIOFILE", (dir_.path() / "none/audio.raw").c_str());
    const std::string written = start_up_failing();
    EXPECT_EQ(written, "Error initializing sound system: " + error_ + "\n");
}

TEST_F(StartUp, NoMediaLayerFailsWithTheSdlLine)
{
    dir_.write_sounds();
    // An unknown video driver name makes SDL initialisation fail.
    const test_support::scoped_env driver("SDL_VIDEODRIVER", "no_such_driver");
    const std::string written = start_up_failing();
    EXPECT_EQ(written, "Error initializing SDL: " + error_ + "\n");
}

// Without a preference folder nothing of the run is kept: start-up says so in
// one line, with the media layer's reason, and still starts.
TEST_F(StartUp, WithoutAPreferenceFolderOneLineSaysNothingIsKept)
{
    dir_.write_sounds();
    // A plain file named "file" means nothing can be created below it, which gives the "Not a
    // directory" case.
    const std::string blocker = (dir_.path() / "file").string();
    test_support::write_file(blocker, "x");
    const std::string below = blocker + "/below";
    const std::string home_dir = (dir_.path() / "home").string();
    struct Case {
        const char* what;
        const char* home;
        const char* data_home;
        const char* reason;  // a part of the media layer's reason; none when kept
    };
    const Case cases[] = {
        {"no HOME and no XDG_DATA_HOME", nullptr, nullptr, "HOME"},
        {"a data home below a plain file", "/", below.c_str(), "Not a directory"},
        {"a data home that can be made", nullptr, home_dir.c_str(), nullptr},
    };
    const std::string prefix = "Scores and statistics will not be kept: no preference folder (";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test_support::scoped_env home("HOME", c.home);
        const test_support::scoped_env data_home("XDG_DATA_HOME", c.data_home);
        ::testing::internal::CaptureStderr();
        const bool started = start_up();
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(started);
        shut_down();
        if (!c.reason) {
            EXPECT_EQ(written, "");
            continue;
        }
        // rfind with position 0 tests whether the text starts with the prefix.
        EXPECT_EQ(written.rfind(prefix, 0), 0u) << written;
        EXPECT_NE(written.find(c.reason), std::string::npos) << written;
        // Exactly one line, ending with the closing parenthesis of the reason.
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
        EXPECT_TRUE(written.size() > 2 && written.compare(written.size() - 2, 2, ")\n") == 0)
            << written;
    }
}

TEST_F(StartUp, AltEnterSwitchesTheModeAndIsStillAReturn)
{
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    const SDL_Event windowed = push_and_poll(alt_return(KMOD_LALT));
    EXPECT_EQ(windowed.key.keysym.sym, SDLK_RETURN);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(SDL_GetWindowFlags(get_window()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(get_window()), "");  // the new window has no title
    // The windowed mode presents the frame at scale 2.
    EXPECT_EQ(presentation_scale(), 2);
    ASSERT_NE(get_frame_surface(), nullptr);

    push_and_poll(alt_return(KMOD_RALT));
    EXPECT_TRUE(fullscreen);
    EXPECT_NE(SDL_GetWindowFlags(get_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    push_and_poll(alt_return(KMOD_NONE));  // Return alone keeps the mode
    EXPECT_TRUE(fullscreen);
    push_and_poll(alt_return(KMOD_LCTRL));
    EXPECT_TRUE(fullscreen);

}

TEST_F(StartUp, WithoutAWindowFramesAreSkippedUntilTheNextSwitch)
{
    dir_.write_sprites(testing::full_sprite_file());
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    // No window, as before the first mode is set.
    close_video();
    fullscreen = false;

    // Frames go on without a surface to draw into or a window to show them.
    ::testing::internal::CaptureStderr();
    const Canvas canvas(get_frame_surface());
    canvas.fill_rect(0, 0, 640, 480, canvas.map_rgb(0, 0, 0));
    canvas.draw_sprite(0, 0, 1);
    canvas.draw_text(0, 0, "Kelm");
    present_screen();
    // Frames without a window are skipped silently: nothing is printed and nothing counts as lost.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(drawing_lost);

    push_and_poll(alt_return(KMOD_LALT));
    EXPECT_TRUE(fullscreen);
    ASSERT_NE(get_frame_surface(), nullptr);
    EXPECT_NE(get_window(), nullptr);
}

TEST_F(StartUp, ASwitchThatCannotMakeTheNewWindowKeepsThePreviousMode)
{
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    {
        // The failing-window guard lasts only for this block, so later window creation works
        // normally.
        const testing::FailingWindows fail(1);
        push_and_poll(alt_return(KMOD_LALT));
    }
    EXPECT_TRUE(fullscreen);
    ASSERT_NE(get_window(), nullptr);
    EXPECT_NE(SDL_GetWindowFlags(get_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_NE(get_frame_surface(), nullptr);
}

TEST_F(StartUp, ASwitchThatCanMakeNoWindowEndsTheProgramAsAFailedStartUp)
{
    // The threadsafe style runs the test binary again for the child, so the child repeats the
    // start_up above before running the block.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    // The child must exit with code 1. Its error output must match the failure line, followed by
    // the atexit handler's "shut down".
    EXPECT_EXIT(
        {
            remove_directory_at_exit(true);
            const testing::FailingWindows fail(2);
            SDL_Event event = alt_return(KMOD_LALT);
            SDL_PushEvent(&event);
            while (poll_event(event) != 0) {
            }
        },
        ::testing::ExitedWithCode(1),
        "Error setting video mode: no window for this test\nshut down\n");
}

TEST_F(StartUp, ClosingTheWindowEndsTheProcessWithCodeZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir_.write_sounds();
    ASSERT_TRUE(start_up());
    // SDL_QUIT makes poll_event end the process; the endless loop ends only that way.
    EXPECT_EXIT(
        {
            remove_directory_at_exit();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            SDL_Event event;
            while (true)
                poll_event(event);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StartUp, TheGamesOwnDataLoadsWhole)
{
    // The build makes the sprite file and the sounds in the build tree.
    std::filesystem::current_path(KELM_BINARY_DIR);
    // Runs with the working directory set to the build tree, so the relative data paths reach the
    // generated files.
    ASSERT_TRUE(start_up());
    for (int n = 0; n < sprite_count; ++n)
        EXPECT_NE(sprite(n), nullptr) << n;
    EXPECT_EQ(sprite_width(font_sprite), 256);
    EXPECT_EQ(sprite_height(font_sprite), 256);
    EXPECT_EQ(sprite_width(66), 48);
    for (int effect = 0; effect < sound_count; ++effect)
        EXPECT_TRUE(sound_loaded(effect)) << sound_names[effect];
    const Canvas canvas(get_frame_surface());
    canvas.draw_text(0, 0, "The quick brown fox");
    // Places 13 sprites per row, 48 pixels apart. For example, n = 12 is drawn at x = 576, and n =
    // 133 at (144, 480).
    for (int n = 0; n < sprite_count; ++n)
        canvas.draw_sprite(n % 13 * 48, n / 13 * 48, n);
    EXPECT_FALSE(drawing_lost);
}

TEST(Program, AFailedStartUpEndsWithExitCodeOne)
{
    const testing::TempWorkDir dir;
    setenv("XDG_DATA_HOME", (dir.path() / "home").c_str(), 1);
    // Runs the real program in the test directory, where there is no data folder, with its error
    // output written to stderr.txt.
    const std::string command = std::string(KELM_BINARY_DIR) + "/kelm 2> stderr.txt";
    const int status = std::system(command.c_str());
    // std::system answers a wait status; WIFEXITED and WEXITSTATUS extract the exit code from it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The engine's log line of its static names may come first. There is no
    // data folder here, and the line says so.
    const std::string text = test_support::read_file("stderr.txt");
    // Searched rather than compared whole, because another line may come before it.
    EXPECT_NE(text.find("Error loading sound 'blink.wav': data/kelm/sounds/blink.wav: No such "
                        "file or directory\n"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace morvane::kelm
