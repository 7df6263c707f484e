// The player: turning by the input flags, stopping at walls, eating dots,
// power and the chain bonus, dying, and its pictures.
#include "game/player.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <map>

#include "game/config.h"
#include "game/hunters.h"
#include "game/play_state.h"
#include "game/sound.h"
#include "game/timing.h"
#include "game/wanderers.h"
#include "tests/game/level_fixtures.h"
#include "tests/game/media_fixtures.h"
#include "tests/game/sprite_probe.h"

namespace morvane::kelm {
namespace {

using testing::build_text_grid;

// Input flag bits, combined with | into the byte given to set_input_byte. The tests show Direction
// 0 moving y down the screen (up), 1 raising x (right), 2 raising y (down) and 3 lowering x
// (left).
constexpr int up = 1, down = 2, left = 4, right = 8;

// How the player looks with power steps left: the first sprites of the body's
// four frames and of its four facings. The last 120 steps of power blink in
// spans of twenty.
struct Look {
    // The value put into power_timer before drawing.
    int power;
    // Base sprites: the drawn body is body + tick_count / 4 % 4, and the facing picture is facing
    // + heading.
    int body, facing;
};
// Read from the table: 121 and above look powered, 120 plain, 119 to 100 powered, 99 to 80 plain,
// 79 to 60 powered, 59 plain, 39 and 20 powered, 19 to 1 plain.
const Look looks[] = {{0, 66, 69},   {600, 73, 76}, {121, 73, 76}, {120, 66, 69}, {119, 73, 76},
                      {110, 73, 76}, {100, 73, 76}, {99, 66, 69},  {90, 66, 69},  {80, 66, 69},
                      {79, 73, 76},  {60, 73, 76},  {59, 66, 69},  {39, 73, 76},  {20, 73, 76},
                      {19, 66, 69},  {1, 66, 69}};

// Tests drive a single Player directly, with update and collide, or a whole step with
// testing::take_step.
class PlayerTest : public testing::LevelTest {
protected:
    // A new player as place_player makes one, in a running level.
    static Player& spawn_player(int column, int row, Direction heading = 2)
    {
        // The returned Player is the one the step treats as slot 0. Later tests cast
        // object_slots[0] back to Player after take_step.
        Player& player = testing::place_player(column, row, heading);
        // Set so a test can see the player clear it when a life ends, after the fiftieth dying
        // step.
        level_running = true;
        return player;
    }

    // Updates only the player, with the given input flags.
    static void steps(Player& player, int input, int count)
    {
        // The same byte is read by every one of the count updates.
        set_input_byte(input);
        // Only the player is updated here; other objects in the slots stand still and no collision
        // pass runs.
        for (int i = 0; i < count; ++i)
            player.update();
    }
};

// A space is an open cell without a dot; build_text_grid reads '#' as a wall and '.' as a dot.
const std::vector<std::string> empty_field(int width, int height)
{
    return std::vector<std::string>(height, std::string(width, ' '));
}

TEST_F(PlayerTest, ConstructionEndsPowerAndHeadsDown)
{
    build_text_grid(empty_field(5, 5));
    power_timer = 300;
    chain_bonus = 80;
    // Pixel position is the cell times 48: 2 * 48 = 96 and 3 * 48 = 144.
    const Player player(2, 3);
    EXPECT_EQ(player.x, 96);
    EXPECT_EQ(player.y, 144);
    EXPECT_EQ(player.direction, 2);
    // A death_timer of -1 means the player is not dying.
    EXPECT_EQ(player.death_timer, -1);
    EXPECT_EQ(power_timer, 0);
    EXPECT_EQ(chain_bonus, 80);
}

// The player starts on a cell, so any turn may be taken. Opposite keys on one axis cancel each
// other. With up|down|left the vertical pair cancels, so left is taken and the result is 3.
TEST_F(PlayerTest, TurningAtACell)
{
    build_text_grid(empty_field(5, 5));
    struct Case {
        Direction heading;
        int input;
        Direction expected;
    };
    const Case cases[] = {
        {1, 0, 1},              // no key: keeps going
        {1, left | right, 1},   // both horizontal keys: no change
        {2, up | down, 2},      // both vertical keys: no change
        {1, up | left, 0},      // a vertical key wins at a cell
        {0, left, 3},
        {3, right, 1},
        {1, down | right, 2},
        {1, up | down | left, 3},
    };
    for (const Case& c : cases) {
        // A fresh player for each case, placed exactly on cell (2, 2).
        Player& player = spawn_player(2, 2, c.heading);
        steps(player, c.input, 1);
        EXPECT_EQ(player.direction, c.expected) << c.heading << " " << c.input;
    }
}

// The speed is 3 pixels a step. Four steps take x from 48 to 60; reversing moves at once, to 57.
TEST_F(PlayerTest, ReversingIsAtOnceTurningWaitsForTheNextCell)
{
    build_text_grid(empty_field(5, 5));
    Player& player = spawn_player(1, 1, 1);
    steps(player, 0, 4);
    EXPECT_EQ(player.x, 48 + 12);
    steps(player, left, 1);  // reversal between cells
    EXPECT_EQ(player.direction, 3);
    EXPECT_EQ(player.x, 48 + 9);
    steps(player, right, 1);
    EXPECT_EQ(player.x, 48 + 12);
    // Twelve steps of 3 take x from 60 to 96, the first column boundary. The up key is only acted
    // on there.
    steps(player, up, 12);  // turning waits until x = 96, on a column
    EXPECT_EQ(player.direction, 1);
    EXPECT_EQ(player.x, 96);
    EXPECT_EQ(player.y, 48);
    steps(player, up, 1);  // the turn is taken, then the move
    EXPECT_EQ(player.direction, 0);
    EXPECT_EQ(player.x, 96);
    EXPECT_EQ(player.y, 45);
}

// Only row 1 is open; the cell above every column is a wall.
TEST_F(PlayerTest, AWallStopsThePlayerUntilAnOpenWayIsChosen)
{
    // Moving right along a corridor with walls above.
    build_text_grid({"#####", "     ", "#####"});
    Player& player = spawn_player(1, 1, 1);
    // One step with no input takes the player off column 1, so the held up key is next tried at
    // column 2.
    steps(player, 0, 1);
    steps(player, up, 20);  // reaches (2, 1), turns up into the wall and stays
    EXPECT_EQ(player.x, 96);
    // The heading changes to up even though the wall keeps the player from moving.
    EXPECT_EQ(player.direction, 0);
    steps(player, 0, 5);
    EXPECT_EQ(player.x, 96);
    EXPECT_EQ(player.y, 48);
    // From (2, 1), pressing right opens the way again and the player moves 3 pixels, to 99.
    steps(player, right, 1);
    EXPECT_EQ(player.x, 99);
}

TEST_F(PlayerTest, AtTheStartOfALifeThePlayerMovesDownUnlessItIsAWall)
{
    // The wall at (1, 2) lies directly below the second player's cell.
    build_text_grid({"   ", "   ", " # "});
    Player& open = spawn_player(0, 0);
    steps(open, 0, 2);
    // Default heading 2: two steps of 3 pixels down from row 0 give y = 6.
    EXPECT_EQ(open.y, 6);
    Player& blocked = spawn_player(1, 1);
    steps(blocked, 0, 2);
    // Moving down from (1, 1) would enter the wall, so y stays at 1 * 48.
    EXPECT_EQ(blocked.y, 48);
}

TEST_F(PlayerTest, EatingADotOnLeavingTheCellTowardsIt)
{
    // Row 1 is all walls, so the player can only run along row 0.
    build_text_grid({"  .. ", "#####"});
    // Points are also added to level_stats of current_map.
    current_map = 3;
    level_stats[3].points = 0;
    Player& player = spawn_player(1, 0, 1);
    // The first step from (1, 0) toward (2, 0) eats the dot on (2, 0) before the player reaches
    // it.
    steps(player, 0, 1);
    EXPECT_EQ(score, 1);
    EXPECT_EQ(level_stats[3].points, 1);
    EXPECT_EQ(grid_cell(2, 0), grid_empty);
    EXPECT_EQ(count_dots(), 1);
    // The burst takes slot 1, the first free slot after the player, at the dot's pixel position.
    auto* burst = dynamic_cast<DotExplode*>(object_slots[1]);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->x, 96);
    EXPECT_EQ(burst->y, 0);
    steps(player, 0, 16);  // on (2, 0) after 16 steps, then on into the next dot
    EXPECT_EQ(score, 2);
    EXPECT_EQ(count_dots(), 0);
    EXPECT_NE(dynamic_cast<DotExplode*>(object_slots[2]), nullptr);
    level_stats[3].points = 0;
}

TEST_F(PlayerTest, ADotAcrossTheEdgeBurstsOnColumnMinusOne)
{
    // The field wraps across its left edge: moving left from column 0 reaches column 4, which
    // holds the dot.
    build_text_grid({"    .", "#####"});
    Player& player = spawn_player(0, 0, 3);
    steps(player, 0, 1);
    EXPECT_EQ(score, 1);
    ASSERT_NE(object_slots[1], nullptr);
    // The burst goes to column -1 (x = -48) rather than column 4 (x = 192).
    EXPECT_EQ(object_slots[1]->x, -48);
    // The player's x wraps: 0 - 3 becomes 5 * 48 - 3 = 237.
    EXPECT_EQ(player.x, 4 * 48 + 45);
}

TEST_F(PlayerTest, ADotBurstAddedDuringTheUpdatesIsUpdatedInTheSameStep)
{
    build_text_grid({" .  ", "####"});
    spawn_player(0, 0, 1);
    testing::take_step(0);
    auto* burst = dynamic_cast<DotExplode*>(object_slots[1]);
    ASSERT_NE(burst, nullptr);
    // A timer of 24 is what the burst holds after the update it received in the same step as it
    // was added.
    EXPECT_EQ(burst->timer, 24);
}

// The effects that each event plays, in the order they start (each takes the
// first free mixer channel): the extra-life sound of add_score comes after a
// collision's own sound and before the dot sound.
TEST_F(PlayerTest, Sounds)
{
    // load_sounds reads data/kelm/sounds under this temporary working directory.
    testing::TempWorkDir work;
    // Long sounds that are still playing when counted.
    for (int effect = 0; effect < sound_count; ++effect) {
        // Each effect gets a different length, so the alen of its loaded chunk identifies the
        // effect.
        test_support::write_file(work.path() / "data/kelm/sounds" / sound_names[effect],
                            testing::wav_bytes(22050 * 4 + 100 * effect));
    }
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0);
    ASSERT_TRUE(load_sounds());
    // Each effect known by the length of its chunk.
    std::map<Uint32, int> effect_of_length;
    for (int effect = 0; effect < sound_count; ++effect) {
        // With every channel halted, the effect plays on channel 0.
        play_sound(effect);
        ASSERT_NE(Mix_GetChunk(0), nullptr);
        effect_of_length[Mix_GetChunk(0)->alen] = effect;
        Mix_HaltChannel(-1);
    }
    // Fails if two effects loaded with the same chunk length.
    ASSERT_EQ(effect_of_length.size(), std::size_t(sound_count));
    // Lists the effects on channels 0 upward until the first idle channel, then halts all channels
    // so the next event starts with none busy.
    auto playing = [&] {
        std::vector<int> effects;
        for (int channel = 0; channel < 8 && Mix_Playing(channel); ++channel)
            effects.push_back(effect_of_length[Mix_GetChunk(channel)->alen]);
        Mix_HaltChannel(-1);
        return effects;
    };

    build_text_grid({".......", "       "});
    struct Event {
        const char* what;
        int score_before;
        int power;
        std::vector<int> effects;
    };
    // Each crossing case is one point short of a thousand for the gain it makes: 999 + 1 for a
    // dot, 990 + 50 for the star, and 995 plus the kill bonus for a monster.
    const Event events[] = {
        {"dot", 0, 0, {sound_dot}},
        {"dot to a thousand", 999, 0, {sound_extra_life, sound_dot}},
        {"power star", 0, 0, {sound_power}},
        {"power star past a thousand", 990, 0, {sound_power, sound_extra_life}},
        {"monster destroyed", 0, 5, {sound_monster_hit}},
        {"monster destroyed past a thousand", 995, 5, {sound_monster_hit, sound_extra_life}},
        {"killed", 0, 0, {sound_player_hit}},
    };
    for (const Event& event : events) {
        SCOPED_TRACE(event.what);
        score = event.score_before;
        Player& player = spawn_player(1, 0, 1);
        power_timer = event.power;
        const std::string what = event.what;
        // An rfind at position 0 is a prefix test on the event's name.
        if (what.rfind("dot", 0) == 0) {
            // The grid is rebuilt because an earlier dot event ate the dot on (2, 0).
            build_text_grid({".......", "       "});
            player.update();
        } else if (what.rfind("power star", 0) == 0) {
            // The star lands in slot 1 on the player's own cell, and collide is called on it
            // directly.
            add_object(new BonusStar(1, 0));
            player.collide(object_slots[1]);
        } else {
            // With power 5 the triangle is destroyed; with power 0 it kills the player.
            add_object(new BlueTriangle(1, 0));
            player.collide(object_slots[1]);
        }
        EXPECT_EQ(playing(), event.effects);
    }

    // Closes the mixer so later tests start without audio open.
    free_sounds();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Objects placed by hand on top of the player for the collision pass.
TEST_F(PlayerTest, APoweredPlayerDestroysMonstersForADoublingBonus)
{
    build_text_grid(empty_field(8, 8));
    Player& player = spawn_player(3, 2);
    player.direction = 0;
    add_object(new BlueTriangle(3, 2));
    add_object(new PurpleTriangle(3, 2));
    power_timer = 100;
    player.collide(object_slots[1]);
    player.collide(object_slots[2]);
    // Each kill adds chain_bonus and then doubles it: 10 + 20 = 30, leaving chain_bonus at 40.
    EXPECT_EQ(score, 30);
    EXPECT_EQ(chain_bonus, 40);
    EXPECT_TRUE(object_slots[1]->dead);
    EXPECT_TRUE(object_slots[2]->dead);
    auto* spark = dynamic_cast<Spark*>(object_slots[3]);
    ASSERT_NE(spark, nullptr);
    // The spark is at the cell's pixels: 3 * 48 = 144 and 2 * 48 = 96.
    EXPECT_EQ(spark->x, 144);
    EXPECT_EQ(spark->y, 96);
    EXPECT_EQ(spark->timer, 30);
    EXPECT_EQ(player.death_timer, -1);
}

TEST_F(PlayerTest, TakingThePowerStar)
{
    build_text_grid(empty_field(8, 8));
    Player& player = spawn_player(3, 3);
    add_object(new BonusStar(3, 3));
    // Set high to show that taking the star resets chain_bonus to 10.
    chain_bonus = 160;
    score = 990;
    lives = 0;
    // Effects are no reason to react.
    add_object(new Spark(144, 144));
    add_object(new DotExplode(3, 3));
    player.collide(object_slots[2]);
    player.collide(object_slots[3]);
    EXPECT_EQ(power_timer, 0);
    EXPECT_EQ(score, 990);
    EXPECT_FALSE(object_slots[2]->dead || object_slots[3]->dead);
    player.collide(object_slots[1]);
    EXPECT_EQ(power_timer, 600);
    EXPECT_EQ(chain_bonus, 10);
    // The star is worth 50: 990 + 50 = 1040 crosses 1000, so lives goes from 0 to 1.
    EXPECT_EQ(score, 1040);
    EXPECT_EQ(lives, 1);
    EXPECT_TRUE(object_slots[1]->dead);
}

TEST_F(PlayerTest, AMonsterInALowerSlotThanTheStarKillsFirst)
{
    build_text_grid(empty_field(8, 8));
    spawn_player(3, 3, 0);
    add_object(new RedTriangle(3, 3));
    add_object(new BonusStar(3, 3));
    // take_step collides the player with the slots in order. The triangle in slot 1 kills the
    // player first, and a dying player ignores the star in slot 2.
    testing::take_step(0);
    auto& player = static_cast<Player&>(*object_slots[0]);
    EXPECT_EQ(player.death_timer, 50);
    EXPECT_EQ(power_timer, 0);
    EXPECT_NE(object_slots[2], nullptr);  // the star was ignored
    EXPECT_EQ(score, 0);
}

TEST_F(PlayerTest, AStarInALowerSlotThanTheMonsterGivesPowerFirst)
{
    build_text_grid(empty_field(8, 8));
    spawn_player(3, 3, 0);
    add_object(new BonusStar(3, 3));
    add_object(new RedTriangle(3, 3));
    testing::take_step(0);
    auto& player = static_cast<Player&>(*object_slots[0]);
    EXPECT_EQ(player.death_timer, -1);
    EXPECT_EQ(power_timer, 600);
    // The star's 50 points, then the first kill's 10.
    EXPECT_EQ(score, 60);
    // Slots 1 and 2 are emptied in the same step, and the spark added meanwhile stays in slot 3.
    EXPECT_EQ(object_slots[1], nullptr);
    EXPECT_EQ(object_slots[2], nullptr);
    EXPECT_NE(dynamic_cast<Spark*>(object_slots[3]), nullptr);
}

TEST_F(PlayerTest, PowerRunningOutInTheUpdateMeansDeathInTheSameStep)
{
    build_text_grid(empty_field(8, 8));
    spawn_player(3, 3, 0);
    add_object(new BlueTriangle(3, 3));
    // The player's update counts power from 1 to 0 before the collision pass, so the triangle
    // kills instead of being destroyed.
    power_timer = 1;
    testing::take_step(0);
    EXPECT_EQ(power_timer, 0);
    EXPECT_EQ(static_cast<Player&>(*object_slots[0]).death_timer, 50);
    EXPECT_NE(object_slots[1], nullptr);
}

TEST_F(PlayerTest, DyingStopsEverythingAndEndsTheLifeAfterFiftySteps)
{
    build_text_grid(empty_field(8, 8));
    Player& player = spawn_player(3, 3, 1);
    add_object(new BlueTriangle(3, 3));
    player.collide(object_slots[1]);
    ASSERT_EQ(player.death_timer, 50);
    const int x = player.x;
    add_object(new BonusStar(3, 3));
    player.collide(object_slots[2]);  // ignored while dying
    player.collide(nullptr);
    EXPECT_EQ(player.death_timer, 50);
    EXPECT_EQ(power_timer, 0);
    EXPECT_FALSE(object_slots[2]->dead);
    power_timer = 7;  // not counted down while dying
    // Each update lowers death_timer by one and ignores the held right key. level_running turns
    // false when the timer reaches 0, on the fiftieth update.
    for (int step = 1; step <= 50; ++step) {
        steps(player, right, 1);
        EXPECT_EQ(player.death_timer, 50 - step);
        EXPECT_EQ(level_running, step < 50) << step;
    }
    EXPECT_EQ(player.x, x);
    EXPECT_EQ(power_timer, 7);
}

TEST_F(PlayerTest, Pictures)
{
    build_text_grid(empty_field(8, 8));
    testing::SpriteProbe probe;
    Player player(0, 0);
    // Returns the sprite the probe finds at (0, 0), the top one where two are drawn.
    auto drawn = [&](int power, Direction heading, int tick) {
        power_timer = power;
        player.direction = heading;
        tick_count = tick;
        Canvas canvas = probe.canvas();
        player.draw(canvas, 0, 0);
        return probe.sprite_at(0, 0);
    };
    // Facing up shows the body alone; the others add a facing picture.
    EXPECT_EQ(drawn(0, 0, 0), 66);
    // Body frames change every 4 ticks: tick 4 gives 66 + 1, tick 15 gives 66 + 3, and tick 16
    // wraps back to 66.
    EXPECT_EQ(drawn(0, 0, 4), 67);
    EXPECT_EQ(drawn(0, 0, 15), 69);
    EXPECT_EQ(drawn(0, 0, 16), 66);
    // Facing pictures: heading 1 gives 69 + 1, and heading 3 gives 69 + 3.
    EXPECT_EQ(drawn(0, 1, 0), 70);
    EXPECT_EQ(drawn(0, 3, 0), 72);
    // Powered: 73 + 8 / 4 % 4 = 75, and facing 76 + 2 = 78.
    EXPECT_EQ(drawn(600, 0, 8), 75);
    EXPECT_EQ(drawn(600, 2, 0), 78);

    for (const Look& look : looks)
        EXPECT_EQ(drawn(look.power, 0, 0), look.body) << look.power;

    struct Death {
        int timer, sprite;
    };
    // The samples fit frames of ten steps: 50 shows 79, 49 to 40 show 80, 39 shows 81, 20 shows
    // 82, 19 to 10 show 83, and below 10 nothing is drawn (-1). Heading 1 adds no facing picture
    // on top.
    const Death deaths[] = {{50, 79}, {49, 80}, {40, 80}, {39, 81}, {20, 82}, {19, 83},
                            {10, 83}, {9, -1},  {1, -1}};
    for (const Death& d : deaths) {
        player.death_timer = d.timer;
        EXPECT_EQ(drawn(0, 1, 0), d.sprite) << d.timer;
    }
}

// Body and facing on rows of their own: the body's frame by the step, both
// pictures powered or not, no facing picture when heading up.
TEST_F(PlayerTest, PictureLayers)
{
    build_text_grid(empty_field(8, 8));
    // The row sprite file lets sprites_in_column list every layer drawn, in drawing order.
    testing::SpriteProbe probe(testing::row_sprite_file());
    Player player(0, 0);
    for (const Look& look : looks) {
        for (Direction heading = 0; heading < 4; ++heading) {
            for (const int tick : {0, 3, 4, 11, 12, 15, 16}) {
                SCOPED_TRACE(::testing::Message()
                             << look.power << " heading " << heading << " tick " << tick);
                power_timer = look.power;
                player.direction = heading;
                tick_count = tick;
                Canvas canvas = probe.canvas();
                player.draw(canvas, 10, 10);
                // For example, power 600, heading 2 and tick 12 expect 73 + 3 = 76, then 76 + 2 =
                // 78.
                std::vector<int> layers = {look.body + tick / 4 % 4};
                if (heading != 0)
                    layers.push_back(look.facing + heading);
                EXPECT_EQ(probe.sprites_in_column(34, 10), testing::by_row(layers));
            }
        }
    }
}

}  // namespace
}  // namespace morvane::kelm
