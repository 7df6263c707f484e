// Helpers for tests of a level in play: hand-drawn grids, a clean level state
// and a fixture that keeps it, a spawned map or a lone player, one game step
// with chosen inputs, demo files in a temporary place, and snapshots of every
// object for step-by-step comparisons and replays.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/demo.h"
#include "game/grid.h"
#include "game/maps.h"
#include "game/objects.h"
#include "game/play_state.h"
#include "game/player.h"
#include "game/spawn.h"
#include "game/step.h"
#include "game/timing.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace morvane::kelm::testing {

using Bytes = std::vector<unsigned char>;

// Builds the grid from rows of map letters ("#" wall, "." dot, others empty).
inline void build_text_grid(const std::vector<std::string>& rows)
{
    LevelMap map = {};
    for (std::size_t i = 0; i < rows.size() && i < max_level_rows; ++i)
        map[i] = rows[i].c_str();
    build_grid(map);
}

// Everything a level test may have changed, back to the state of a fresh
// program (chain_bonus 10, no demo, no objects).
inline void reset_level_state()
{
    stop_demo_recording();
    stop_demo_playback();
    clear_objects();
    power_timer = 0;
    chain_bonus = 10;
    score = 0;
    lives = 0;
    tick_count = 0;
    current_map = 0;
    level_running = false;
    paused = false;
    set_input_byte(0);
    set_direction_reader({});
}

// A test that begins and ends with the level state of a fresh program.
class LevelTest : public ::testing::Test {
protected:
    void SetUp() override { reset_level_state(); }
    void TearDown() override { reset_level_state(); }
};

// current_map's grid and objects for map, the level paused as every spawn
// leaves it.
inline void spawn_map(int map)
{
    current_map = map;
    build_level_grid();
    spawn_level_objects();
}

// A new player, the only object, in slot 0 on cell (column, row) of the grid
// built before, heading as given.
inline Player& place_player(int column, int row, Direction heading = 2)
{
    clear_objects();
    auto* player = new Player(column, row);
    player->direction = heading;
    add_object(player);
    return *player;
}

// One step of the game with the level going on (as after the key press that
// ends a pause): the input byte read from the demo while one plays, otherwise
// the given one, held through the step's direction reader and recorded.
inline void take_step(int input)
{
    paused = false;
    set_direction_reader([input] { set_input_byte(input); });
    game_tick();
    set_direction_reader({});
}

// A temporary file for demo bytes, empty at first, removed when it goes;
// a recording or playback still open on it is stopped first.
class DemoFile {
public:
    DemoFile() : path_(dir_.file("demo")) { test_support::write_file(path_, ""); }
    ~DemoFile()
    {
        stop_demo_recording();
        stop_demo_playback();
    }
    DemoFile(const DemoFile&) = delete;
    DemoFile& operator=(const DemoFile&) = delete;

    void record() const { begin_demo_recording(std::fopen(path_.c_str(), "wb")); }
    void play() const { begin_demo_playback(std::fopen(path_.c_str(), "rb")); }
    void play(const Bytes& bytes) const
    {
        test_support::write_file(path_, bytes);
        play();
    }
    Bytes bytes() const { return test_support::read_bytes(path_); }

private:
    const test_support::temp_dir dir_;
    const std::string path_;
};

// What can be seen of one object.
struct ObjectState {
    int slot;
    std::string kind;
    int x, y, direction;
    bool dead;
    bool operator==(const ObjectState& o) const
    {
        return slot == o.slot && kind == o.kind && x == o.x && y == o.y &&
               direction == o.direction && dead == o.dead;
    }
};

// The whole visible state after a step.
struct LevelState {
    std::vector<ObjectState> objects;
    int score, power_timer, dots;
    bool running;
    bool operator==(const LevelState& o) const
    {
        return objects == o.objects && score == o.score && power_timer == o.power_timer &&
               dots == o.dots && running == o.running;
    }
};

inline LevelState level_state()
{
    LevelState state{{}, score, power_timer, count_dots(), level_running};
    for (int i = 0; i < object_slot_count; ++i) {
        const Object* object = object_slots[i];
        if (object)
            state.objects.push_back(
                {i, typeid(*object).name(), object->x, object->y, object->direction, object->dead});
    }
    return state;
}

// Takes one step without input for each state, expecting that state after
// it; then the playing demo must be used up: its next read answers 0 and ends
// the playback.
inline void expect_replay(const std::vector<LevelState>& states)
{
    for (std::size_t step = 0; step < states.size(); ++step) {
        take_step(0);
        ASSERT_TRUE(level_state() == states[step]) << "step " << step;
    }
    EXPECT_EQ(demo_read_byte(), 0);
    EXPECT_FALSE(demo_playing());
}

}  // namespace morvane::kelm::testing
