// Score and lives: extra lives at each thousand, the sound played once, and
// the per-map statistics that a demo leaves alone.
#include "game/score.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "game/config.h"
#include "game/demo.h"
#include "game/maps.h"
#include "game/play_state.h"
#include "game/sound.h"
#include "tests/game/media_fixtures.h"

namespace morvane::kelm {
namespace {

struct Gain {
    int old_score;
    int points;
    int new_score;
    int lives_gained;
};

TEST(AddScore, GrantsALifeForEachThousandCrossed)
{
    const Gain gains[] = {
        {990, 50, 1040, 1},   // the power star across a thousand
        {990, 10, 1000, 1},   // ending exactly on a thousand
        {1000, 10, 1010, 0},  // starting on one
        {990, 1020, 2010, 2}, // two at once
        {0, 1, 1, 0},
        {12999, 1, 13000, 1},
    };
    for (const Gain& gain : gains) {
        SCOPED_TRACE(gain.old_score);
        score = gain.old_score;
        lives = 3;
        add_score(gain.points);
        EXPECT_EQ(score, gain.new_score);
        EXPECT_EQ(lives, 3 + gain.lives_gained);
    }
}

TEST(AddScore, AddsToTheCurrentMapsStatisticsUnlessADemoPlays)
{
    current_map = 7;
    level_stats[7].points = 100;
    level_stats[8].points = 0;
    score = 0;
    add_score(25);
    EXPECT_EQ(level_stats[7].points, 125);
    EXPECT_EQ(level_stats[8].points, 0);

    std::FILE* demo = std::tmpfile();
    std::fputs("xyz", demo);
    std::rewind(demo);
    begin_demo_playback(demo);
    ASSERT_TRUE(demo_playing());
    score = 990;
    lives = 0;
    add_score(20);
    stop_demo_playback();
    EXPECT_EQ(score, 1010);
    EXPECT_EQ(lives, 1);
    EXPECT_EQ(level_stats[7].points, 125);

    // After a damaged demo ends, its map index may be no map at all.
    current_map = level_count;
    add_score(5);
    EXPECT_EQ(score, 1015);
    current_map = 0;
}

TEST(AddScore, PlaysTheExtraLifeSoundOnceHoweverManyThousandsAreCrossed)
{
    testing::TempWorkDir work;
    work.write_sounds();
    // Long enough to be still playing when counted.
    test_support::write_file(work.path() / "data/kelm/sounds/crystal.wav",
                        testing::wav_bytes(22050 * 5));
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0);
    ASSERT_TRUE(load_sounds());

    score = 0;
    add_score(999);
    EXPECT_EQ(Mix_Playing(-1), 0);
    add_score(3001);
    EXPECT_EQ(Mix_Playing(-1), 1);

    free_sounds();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    score = 0;
    lives = 0;
}

}  // namespace
}  // namespace morvane::kelm
