// Demo files: recordings of a game's opening in the preference directory,
// playback from the data directory step for step, and the demos that cannot
// play (missing, cut short, or starting on a map that does not exist).
#include "game/demo_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/play_state.h"
#include "game/spawn.h"
#include "game/timing.h"
#include "tests/game/game_fixtures.h"
#include "tests/support/scoped_env.h"

namespace morvane::kelm {
namespace {

using testing::Bytes;
using testing::LevelState;
using testing::spawn_map;

class DemoFiles : public testing::GameTest {
protected:
    void TearDown() override
    {
        std::filesystem::remove(demo_path(0));
        GameTest::TearDown();
    }

    static std::filesystem::path demo_path(int number)
    {
        return work_dir().path() / ("data/kelm/demo" + std::to_string(number));
    }

    static void write_demo(int number, const Bytes& bytes)
    {
        test_support::write_file(demo_path(number), bytes);
    }

    static void draw()
    {
        Canvas canvas(get_frame_surface());
        canvas.fill_rect(0, 0, 640, 480, canvas.map_rgb(200, 0, 0));
        draw_demo(canvas);
    }

    static bool frame_is_black()
    {
        for (int y = 0; y < 480; y += 37) {
            for (int x = 0; x < 640; x += 41) {
                if (testing::frame_value(x, y) != 0)
                    return false;
            }
        }
        return true;
    }
};

TEST_F(DemoFiles, ARecordingBeginsWithItsStartMap)
{
    ASSERT_TRUE(start_demo_recording(0, 1));
    EXPECT_TRUE(demo_recording_active());
    demo_write_byte(0x2A);
    stop_demo_recording();
    EXPECT_EQ(test_support::read_bytes(preference_file("demo0")), (Bytes{1, 0, 0, 0, 0x2A}));

    // A new recording replaces the old one.
    ASSERT_TRUE(start_demo_recording(0, 300));
    stop_demo_recording();
    EXPECT_EQ(test_support::read_bytes(preference_file("demo0")), (Bytes{44, 1, 0, 0}));
}

TEST_F(DemoFiles, WithoutAPreferenceDirectoryNothingIsRecorded)
{
    ASSERT_TRUE(start_demo_recording(0, 1));
    {
        // The media layer cannot make this one.
        const test_support::scoped_env no_home("XDG_DATA_HOME", "/dev/null/no_home");
        EXPECT_EQ(demo_recording_path(0), "");
        EXPECT_FALSE(start_demo_recording(0, 2));
        EXPECT_FALSE(demo_recording_active());  // the previous recording was closed
        demo_write_byte(7);
    }
    EXPECT_EQ(test_support::read_bytes(preference_file("demo0")), (Bytes{1, 0, 0, 0}));
}

// Something other than a regular file at the recording's name is neither
// waited on (a FIFO without a reader would block a plain open for ever) nor
// written into: the game plays on unrecorded, and says so in one line.
TEST_F(DemoFiles, OnlyARegularFileTakesARecording)
{
    const std::string path = preference_file("demo0");
    int reader = -1;
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a FIFO with a reader",
         [&] {
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
             reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         }},
        {"a directory", [&] { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        ::testing::internal::CaptureStderr();
        alarm(10);  // an open that waits ends the test program
        const bool recording = start_demo_recording(0, 1);
        alarm(0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Error recording demo file '" + path + "': not a regular file\n");
        EXPECT_FALSE(recording);
        EXPECT_FALSE(demo_recording_active());
        if (reader >= 0) {
            char byte;
            EXPECT_EQ(read(reader, &byte, 1), 0);  // nothing was written into it
            close(reader);
            reader = -1;
        }
        std::filesystem::remove(path);
    }
}

// The recording is made as a plain "wb" open makes it: a link to a file is
// written through, and a new file gets the mode that open gives it.
TEST_F(DemoFiles, ARecordingGoesThroughALinkAndGetsTheUsualMode)
{
    const std::string path = preference_file("demo0");
    const std::string target = work_dir().path() / "elsewhere";
    test_support::write_file(target, "an older and longer recording");
    std::filesystem::create_symlink(target, path);
    ASSERT_TRUE(start_demo_recording(0, 5));
    stop_demo_recording();
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(test_support::read_bytes(target), (Bytes{5, 0, 0, 0}));

    std::filesystem::remove(path);
    std::filesystem::remove(target);
    std::filesystem::create_symlink(target, path);  // dangling: the target is made
    const mode_t previous = umask(027);
    const bool recorded = start_demo_recording(0, 6);
    umask(previous);
    ASSERT_TRUE(recorded);
    stop_demo_recording();
    EXPECT_EQ(test_support::read_bytes(target), (Bytes{6, 0, 0, 0}));
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    std::filesystem::remove(path);
    std::filesystem::remove(target);
}

TEST_F(DemoFiles, ADemoThatCannotPlayLeavesNoLevelToStepOrDraw)
{
    struct Case {
        const char* name;
        bool present;
        Bytes bytes;
    };
    const Case cases[] = {
        {"missing", false, {}},
        {"start map 50", true, {50, 0, 0, 0, 1, 2, 3}},
        {"start map -1", true, {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}},
        {"start map 2^31 - 1", true, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(demo_path(0));
        if (c.present)
            write_demo(0, c.bytes);
        spawn_map(3);  // a level of a game played before
        current_map = 3;
        EXPECT_FALSE(start_demo_playback(0)) << c.name;
        EXPECT_FALSE(demo_playing());
        EXPECT_TRUE(demo_finished());
        EXPECT_EQ(current_map, 3) << c.name;

        testing::push_key(SDLK_SPACE);
        const LevelState before = testing::level_state();
        demo_tick();
        EXPECT_TRUE(testing::level_state() == before) << c.name;
        EXPECT_EQ(testing::queued_events(), 1) << c.name;  // the title's key stays queued
        testing::drain_events();

        draw();
        EXPECT_TRUE(frame_is_black()) << c.name;
    }
    clear_objects();  // not even a player: still nothing to step or draw
    demo_tick();
    draw();
    EXPECT_TRUE(frame_is_black());
}

TEST_F(DemoFiles, ADemoOfOnlyItsStartMapEndsAtItsFirstDecision)
{
    write_demo(0, {7, 0, 0, 0});
    score = 99;
    lives = 3;
    ASSERT_TRUE(start_demo_playback(0));
    EXPECT_EQ(current_map, 7);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lives, 0);
    EXPECT_FALSE(demo_playing());  // the first monster's direction met the end of the file
    EXPECT_TRUE(demo_finished());
    draw();
    EXPECT_EQ(testing::text_at(16, 48, 17), "Level:          8");
}

TEST_F(DemoFiles, APlayingDemoReadsNoEventsAndFinishesWithItsLife)
{
    Bytes bytes(204, 0);
    bytes[0] = 1;
    write_demo(0, bytes);
    ASSERT_TRUE(start_demo_playback(0));
    EXPECT_EQ(current_map, 1);  // used as stored: no exchange of maps 0 and 1
    testing::push_key(SDLK_ESCAPE);
    demo_tick();
    EXPECT_EQ(tick_count, 1);
    EXPECT_EQ(testing::queued_events(), 1);
    EXPECT_FALSE(demo_finished());
    level_running = false;
    EXPECT_TRUE(demo_finished());
}

// Plays map with random inputs, recording it through the game's own step,
// pausing once on the way; answers the state before each unpaused step.
std::vector<LevelState> record_game(int map, unsigned seed)
{
    std::srand(seed);
    EXPECT_TRUE(start_demo_recording(0, map));
    spawn_map(map);
    std::mt19937 inputs(seed);
    set_direction_reader([&inputs] { set_input_byte(int(inputs() % 16)); });
    testing::push_key(SDLK_SPACE);

    std::vector<LevelState> states;
    for (int step = 0; step < 400 && level_running && !level_cleared(); ++step) {
        if (step == 60) {
            testing::push_key(SDLK_p, SDL_KEYUP);
            game_tick();  // pauses: no byte, no movement
            game_tick();
            testing::push_key(SDLK_SPACE);
        }
        states.push_back(testing::level_state());
        game_tick();
    }
    stop_demo_recording();
    set_direction_reader({});
    return states;
}

TEST_F(DemoFiles, ARecordingReplaysStepForStep)
{
    for (const int map : {1, 0, 12, 27, 49}) {
        testing::reset_level_state();
        const std::vector<LevelState> recorded = record_game(map, 1000u + unsigned(map));
        ASSERT_GT(recorded.size(), 60u) << map;
        std::filesystem::copy_file(preference_file("demo0"), demo_path(0),
                                   std::filesystem::copy_options::overwrite_existing);

        testing::reset_level_state();
        std::srand(1);  // playback must not depend on rand
        ASSERT_TRUE(start_demo_playback(0)) << map;
        EXPECT_EQ(current_map, map);
        for (std::size_t step = 0; step < recorded.size(); ++step) {
            ASSERT_TRUE(testing::level_state() == recorded[step]) << "map " << map << " step " << step;
            ASSERT_TRUE(demo_playing());
            demo_tick();
        }
        // The file ends with the recorded steps: the next byte meets its end.
        demo_tick();
        EXPECT_TRUE(demo_finished()) << map;
    }
}

}  // namespace
}  // namespace morvane::kelm
