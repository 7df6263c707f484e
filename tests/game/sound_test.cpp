// Sound effects: loading the six files, the failure lines, playing and freeing.
#include "game/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/game/media_fixtures.h"
#include "tests/support/scoped_env.h"

namespace morvane::kelm {
namespace {

// TearDown frees the sounds and quits SDL even when loading failed partway, so each test starts
// with audio closed.
class Sounds : public ::testing::Test {
protected:
    void TearDown() override
    {
        free_sounds();
        SDL_Quit();
    }
    // load_sounds reads data/kelm/sounds relative to this directory, as the expected error path
    // shows.
    testing::TempWorkDir dir_;
};

TEST_F(Sounds, LoadsTheSixEffectsAndFreesThem)
{
    dir_.write_sounds();
    ASSERT_TRUE(load_sounds());
    EXPECT_TRUE(audio_is_open());
    for (int effect = 0; effect < sound_count; ++effect)
        EXPECT_TRUE(sound_loaded(effect)) << effect;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 2);

    free_sounds();
    EXPECT_FALSE(audio_is_open());
    for (int effect = 0; effect < sound_count; ++effect)
        EXPECT_FALSE(sound_loaded(effect)) << effect;
    // Mix_QuerySpec returns 0 once the audio device is closed.
    EXPECT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 0);
}

TEST_F(Sounds, TwoEffectsInOneStepTakeTwoChannels)
{
    dir_.write_sounds();
    // Five seconds each, so neither has ended when the channels are counted.
    for (const char* name : {"blink.wav", "crystal.wav"})
        test_support::write_file(dir_.path() / "data/kelm/sounds" / name,
                            testing::wav_bytes(5 * 22050));
    ASSERT_TRUE(load_sounds());
    play_sound(sound_extra_life);
    play_sound(sound_dot);
    EXPECT_EQ(Mix_Playing(-1), 2);
    // Indices outside 0 to sound_count - 1 play nothing, so the busy channel count stays at 2.
    play_sound(-1);
    play_sound(sound_count);
    EXPECT_EQ(Mix_Playing(-1), 2);
    fade_in_music(0);  // no music is ever loaded
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    fade_out_music();
}

TEST_F(Sounds, AMissingFileEndsLoadingWithItsName)
{
    // bang.wav is left out of the written files.
    dir_.write_sounds("bang.wav");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(load_sounds());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error loading sound 'bang.wav': data/kelm/sounds/bang.wav: No such file or "
              "directory\n");
    // Loading stops at the first failure: the four effects before sound_player_hit are loaded, and
    // sound_fanfare after it is never tried.
    for (int effect = 0; effect < 4; ++effect)
        EXPECT_TRUE(sound_loaded(effect)) << effect;
    EXPECT_FALSE(sound_loaded(sound_player_hit));
    EXPECT_FALSE(sound_loaded(sound_fanfare));
    play_sound(sound_player_hit);  // not loaded: nothing happens
    free_sounds();
    EXPECT_FALSE(sound_loaded(0));
    EXPECT_FALSE(audio_is_open());
}

TEST_F(Sounds, AFileThatIsNoWaveFails)
{
    dir_.write_sounds();
    test_support::write_file(dir_.path() / "data/kelm/sounds/blink.wav", "RIFF....junk");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(load_sounds());
    const std::string line = ::testing::internal::GetCapturedStderr();
    // Only the prefix is checked, because the rest of the line is SDL's own error text.
    EXPECT_EQ(line.rfind("Error loading sound 'blink.wav': ", 0), 0u) << line;
    EXPECT_FALSE(sound_loaded(0));
}

TEST_F(Sounds, NoAudioDeviceFailsWithTheSoundSystemLine)
{
    dir_.write_sounds();
    bool loaded = false;
    std::string error, line;
    {
        // The variable holds only inside this block. SDL_GetError is read inside it, before the
        // old environment returns, so it matches the printed line.
        const test_support::scoped_env no_driver("SDL_AUDIODRIVER", "no_such_driver");
        ::testing::internal::CaptureStderr();
        loaded = load_sounds();
        error = SDL_GetError();
        line = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(line, "Error initializing sound system: " + error + "\n");
    EXPECT_FALSE(audio_is_open());
}

}  // namespace
}  // namespace morvane::kelm
