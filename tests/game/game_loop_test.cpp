// Whole games through the real loop: the play order, the statistics and the
// highest map, the bonus and congratulations boxes, lives, the end-game
// question and the high-score entry at the end, driven by events pushed into
// the media layer's queue and by a scripted direction reader.
#include "game/game_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "game/demo_files.h"
#include "game/hunters.h"
#include "game/play_state.h"
#include "game/spawn.h"
#include "game/timing.h"
#include "tests/game/game_fixtures.h"
#include "util/profiler.h"

namespace morvane::kelm {
namespace {

using testing::push_key;
using testing::spawn_map;
using testing::text_at;

// What the scripted player does on the first running step of a life.
// clear_and_die clears the map in a step that also loses the life.
enum class Move { clear, die, quit, clear_and_die };

// Plays whole games in real time: on the first running step of each life the
// direction reader carries out the next move and queues the keys the boxes
// that follow will wait for.
class WholeGame : public testing::GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        set_direction_reader([this] { step(); });
    }

    void play(int start, std::vector<Move> moves, std::string name = "")
    {
        moves_ = std::move(moves);
        name_ = std::move(name);
        push_key(SDLK_SPACE);  // the first map starts paused
        play_game(start);
    }

    std::vector<int> maps_;         // current_map at each move
    std::vector<int> highest_;      // highest_map at each move
    std::vector<int> dots_;         // dots left at each move
    std::vector<int> scores_;       // score at each move

private:
    void end_of_game_keys() const
    {
        if (!name_.empty())
            testing::push_text(name_.c_str());
        push_key(SDLK_RETURN);  // ends the name entry
        push_key(SDLK_SPACE);   // leaves the table
    }

    static void eat_one_dot()
    {
        for (int row = 0; row < grid_height; ++row) {
            for (int column = 0; column < grid_width; ++column) {
                if (grid_is_dot(column, row)) {
                    clear_grid_cell(column, row);
                    return;
                }
            }
        }
    }

    void step()
    {
        if (!level_running) {  // the end-game question was answered yes
            end_of_game_keys();
            return;
        }
        if (next_ >= moves_.size() || steps_++ > 1000) {
            ADD_FAILURE() << "the game did not end when the script did";
            level_running = false;
            lives = 0;
            end_of_game_keys();
            return;
        }
        maps_.push_back(current_map);
        highest_.push_back(highest_map);
        dots_.push_back(count_dots());
        scores_.push_back(score);
        const Move move = moves_[next_++];
        if (move == Move::clear_and_die)
            level_running = false;
        if (move == Move::clear || move == Move::clear_and_die) {
            for (int row = 0; row < grid_height; ++row) {
                for (int column = 0; column < grid_width; ++column)
                    clear_grid_cell(column, row);
            }
            push_key(SDLK_SPACE);  // the bonus box
            if (current_map == 49)
                push_key(SDLK_SPACE);  // the congratulations box
            push_key(SDLK_SPACE);  // the next map starts paused
        } else if (move == Move::die) {
            eat_one_dot();
            level_running = false;
            if (lives > 0)
                push_key(SDLK_SPACE);  // the new life starts paused
            else
                end_of_game_keys();
        } else {
            push_key(SDLK_ESCAPE);
            push_key(SDLK_y);
        }
    }

    std::vector<Move> moves_;
    std::string name_;
    std::size_t next_ = 0;
    int steps_ = 0;
};

TEST_F(WholeGame, FromTheFirstSectionMapOneComesFirstThenMapZero)
{
    play(0, {Move::clear, Move::clear, Move::clear, Move::die, Move::die, Move::die, Move::die,
             Move::die, Move::die});
    EXPECT_EQ(maps_, (std::vector<int>{1, 0, 2, 3, 3, 3, 3, 3, 3}));
    // Clearing map 1 (level 1) unlocks nothing; reaching map 2 does.
    EXPECT_EQ(highest_, (std::vector<int>{0, 0, 2, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(highest_map, 3);
    for (const int map : {1, 0, 2})
        EXPECT_EQ(level_stats[map].completions, 1) << map;
    EXPECT_EQ(level_stats[3].completions, 0);
    EXPECT_EQ(level_stats[3].deaths, 6);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(scores_[3], 3 * 150);
    EXPECT_EQ(level_stats[1].points, 150);
    // The recording of the game holds its first map only.
    const testing::Bytes demo = test_support::read_bytes(preference_file("demo0"));
    ASSERT_GE(demo.size(), 6u);
    EXPECT_EQ(testing::Bytes(demo.begin(), demo.begin() + 4), (testing::Bytes{1, 0, 0, 0}));
}

TEST_F(WholeGame, AfterTheLastMapTheGameGoesOnWithMapZero)
{
    highest_map = 45;
    play(45, {Move::clear, Move::clear, Move::clear, Move::clear, Move::clear, Move::clear,
              Move::clear, Move::quit});
    EXPECT_EQ(maps_, (std::vector<int>{45, 46, 47, 48, 49, 0, 2, 3}));
    EXPECT_EQ(highest_map, 49);
    EXPECT_EQ(level_stats[49].completions, 1);
    EXPECT_EQ(level_stats[3].deaths, 1);  // the question answered yes counts a death
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(test_support::read_bytes(preference_file("demo0")).at(0), 45);
}

// A map cleared in the step that also lost the life counts as cleared: the
// clear is looked at first, and the next map's spawn starts a new life.
TEST_F(WholeGame, ALostLifeRespawnsOnTheSameGridAndCostsTheBonus)
{
    play(5, {Move::die, Move::clear_and_die, Move::quit});
    EXPECT_EQ(maps_, (std::vector<int>{5, 5, 6}));
    EXPECT_LT(dots_[1], dots_[0]);  // the grid is not rebuilt: what was eaten stays eaten
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(level_stats[5].deaths, 1);
    EXPECT_EQ(level_stats[6].deaths, 1);  // the question answered yes
    EXPECT_EQ(level_stats[5].completions, 1);
    EXPECT_EQ(scores_[2], scores_[1] + 50);  // a life was lost on map 5: no 100 for that
}

// A damaged file can hold any statistic; play must not overflow it.
TEST_F(WholeGame, StatisticsLoadedAtTheirLimitStayThere)
{
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    level_stats[5] = {top, top, top};
    play(5, {Move::die, Move::clear_and_die, Move::quit});
    EXPECT_EQ(level_stats[5].points, top);
    EXPECT_EQ(level_stats[5].completions, top);
    EXPECT_EQ(level_stats[5].deaths, top);
}

TEST_F(WholeGame, TheNameTypedAtTheEndIsInTheFileWritten)
{
    high_scores[0] = {"Best", 1000};
    high_scores[1] = {"Less", 100};
    play(0, {Move::clear, Move::quit}, "Zoe 1");
    EXPECT_EQ(scores_[1], 150);
    ASSERT_LT(score, 256);  // the dots of the step that asked the question at most
    const testing::Bytes file = test_support::read_bytes(preference_file("config"));
    ASSERT_EQ(file.size(), 1021u);
    const auto entry = [&file](int i) {
        return std::string(reinterpret_cast<const char*>(&file[1 + 20 * i]));
    };
    EXPECT_EQ(entry(0), "Best");
    EXPECT_EQ(entry(1), "Zoe 1");
    EXPECT_EQ(file[1 + 20 + 16], score);
    EXPECT_EQ(entry(2), "Less");
    EXPECT_EQ(file[1 + 400 + 12 * 1 + 4], 1);  // map 1 completed once
    // The table is the last frame shown.
    char line[31];
    std::snprintf(line, sizeof line, " 2. Zoe 1           %10d", score);
    EXPECT_EQ(text_at(88, 96, 30), line);
}

TEST_F(WholeGame, AtMostFiveStepsRunBetweenTwoFrames)
{
    const auto frames_drawn = [] {
        const auto& counts = profiler_totals().counts;
        const auto found = counts.find(qstring("frame"));
        return found == counts.end() ? std::int64_t(0) : found->second;
    };
    std::vector<std::int64_t> frame_at_step;
    std::vector<std::uint32_t> clock_at_step;
    set_direction_reader([&] {
        frame_at_step.push_back(frames_drawn());
        clock_at_step.push_back(last_tick_time);
        if (frame_at_step.size() == 1)
            SDL_Delay(20 * step_ms);  // a stall: twenty steps fall due at once
        if (frame_at_step.size() == 40) {
            level_running = false;
            lives = 0;
            push_key(SDLK_RETURN);
            push_key(SDLK_SPACE);
        }
    });
    push_key(SDLK_SPACE);
    play_game(0);

    ASSERT_EQ(frame_at_step.size(), 40u);
    std::vector<int> steps_per_frame{1};
    for (std::size_t i = 1; i < frame_at_step.size(); ++i) {
        if (frame_at_step[i] == frame_at_step[i - 1])
            ++steps_per_frame.back();
        else
            steps_per_frame.push_back(1);
    }
    // While it catches up, five steps run between frames and the sixth due
    // period is dropped; never more.
    EXPECT_EQ(*std::max_element(steps_per_frame.begin(), steps_per_frame.end()), 5);
    EXPECT_GE(std::count(steps_per_frame.begin(), steps_per_frame.end(), 5), 3);
    // Each step accounts for one period. When a sixth period fell due after a
    // frame of five steps, the clock passed over it without a step, and game
    // time fell behind by one period.
    int dropped = 0;
    std::size_t step = 0;
    for (std::size_t frame = 0; frame < steps_per_frame.size(); ++frame) {
        for (int i = 0; i < steps_per_frame[frame]; ++i, ++step) {
            if (step == 0)
                continue;  // its clock was set by the key that ended the pause
            const std::uint32_t gap = clock_at_step[step] - clock_at_step[step - 1];
            const bool after_full_frame = i == 0 && steps_per_frame[frame - 1] == 5;
            if (after_full_frame && gap == 2 * step_ms) {
                ++dropped;
                continue;
            }
            EXPECT_EQ(gap, step_ms) << "step " << step;
        }
    }
    EXPECT_GE(dropped, 2);
}

class Boxes : public testing::GameTest {
protected:
    // Map 0 with its monsters and exactly dots dots left.
    void level_with_dots(int dots)
    {
        spawn_map(0);
        for (int row = 0; row < grid_height; ++row) {
            for (int column = 0; column < grid_width && count_dots() > dots; ++column)
                clear_grid_cell(column, row);
        }
        ASSERT_EQ(count_dots(), dots);
    }
};

TEST_F(Boxes, TheBonusBoxListsWhatTheLevelEarned)
{
    struct Case {
        bool life_lost;
        int dots;
        int bonus;
        std::vector<std::string> lines;  // at y = 208, 224, 240, 256
    };
    const Case cases[] = {
        {false, 20, 190,
         {"Level complete:       50", "No lives lost:       100", "Remaining dots: 20x2= 40",
          "Total points:        190"}},
        {true, 20, 90,
         {"Level complete:       50", "", "Remaining dots: 20x2= 40", "Total points:         90"}},
        {false, 0, 150, {"Level complete:       50", "No lives lost:       100", "",
                         "Total points:        150"}},
        {true, 0, 50, {"Level complete:       50", "", "", "Total points:         50"}},
    };
    for (const Case& c : cases) {
        level_with_dots(c.dots);
        life_lost_on_level = c.life_lost;
        score = 1000;
        push_key(SDLK_SPACE);
        level_complete_screen();
        EXPECT_EQ(score, 1000 + c.bonus);
        EXPECT_TRUE(testing::box_shown(128, 208, 24, 4));
        for (int i = 0; i < 4; ++i) {
            const std::string shown = text_at(128, 208 + 16 * i, 24);
            if (c.lines[i].empty())
                EXPECT_EQ(shown, std::string(24, '\x7f')) << i;  // no text on the box
            else
                EXPECT_EQ(shown, c.lines[i]) << i;
        }
    }
}

// The boxes leave the step clock alone: the time they were shown falls due
// afterwards, while the next level waits paused.
TEST_F(Boxes, ArrowKeysDoNotDismissABoxButAButtonDoes)
{
    level_with_dots(10);
    for (const SDL_Keycode key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN})
        push_key(key);
    push_key(SDLK_SPACE, SDL_KEYUP);
    testing::push_button_up();
    push_key(SDLK_SPACE);
    last_tick_time = 7;
    level_complete_screen();
    EXPECT_EQ(testing::queued_events(), 1);  // the button ended it, the Space waits
    EXPECT_EQ(last_tick_time, 7u);

    testing::drain_events();
    push_key(SDLK_UP);
    push_key(SDLK_x);
    push_key(SDLK_SPACE);
    game_won_screen();
    EXPECT_EQ(testing::queued_events(), 1);
    EXPECT_EQ(last_tick_time, 7u);
    EXPECT_TRUE(testing::box_shown(144, 224, 22, 2));
    EXPECT_EQ(text_at(144, 224, 22), "   Congratulations!   ");
    EXPECT_EQ(text_at(144, 240, 22), "You have won the game.");
}

TEST_F(Boxes, ALevelIsClearedWithoutDotsOrWithoutMonsters)
{
    level_with_dots(5);
    EXPECT_FALSE(level_cleared());
    for (int i = 1; i < object_slot_count; ++i) {
        if (dynamic_cast<const Monster*>(object_slots[i])) {
            delete object_slots[i];
            object_slots[i] = nullptr;
        }
    }
    add_object(new BonusStar(3, 3));
    EXPECT_TRUE(level_cleared());
    add_object(new RedStar(3, 3));  // a kind without an icon still counts
    EXPECT_FALSE(level_cleared());
    level_with_dots(0);
    EXPECT_TRUE(level_cleared());

    EXPECT_FALSE(life_lost());
    level_running = false;
    EXPECT_TRUE(life_lost());
}

}  // namespace
}  // namespace morvane::kelm
