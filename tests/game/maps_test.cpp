// Tests of the built-in maps: the summary of every map, the two maps given
// cell by cell, and the play properties every map must keep.
#include "game/maps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/grid.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/spawn.h"

namespace morvane::kelm {
namespace {

// One built-in map as the tests expect it: size, the cell of its single '@', how many cells have
// cell kind 1, which monster letters it holds, and the value wall_sprites must hold for it.
struct Summary {
    int width;
    int height;
    int start_x;
    int start_y;
    int dots;
    std::string monsters;  // letter and count pairs in ASCII order, "A4c2"
    int wall_sprite;
};

// Entry i describes map i, so a change to a built-in map needs its entry changed here too, or
// EveryMapMatchesItsSummary fails for that map.
const Summary summaries[level_count] = {
    {16, 16, 0, 8, 124, "a4", 0},          {16, 16, 0, 1, 127, "a4", 14},
    {16, 12, 3, 9, 95, "a4", 15},          {16, 16, 0, 8, 140, "a4", 16},
    {20, 20, 10, 7, 189, "a4b2", 17},      {16, 16, 15, 0, 131, "a2b1", 18},
    {16, 16, 8, 9, 159, "A2B2", 19},       {16, 16, 3, 11, 151, "A2B1", 20},
    {18, 18, 8, 11, 161, "A2B2", 21},      {16, 12, 5, 4, 102, "A1B2", 22},
    {16, 12, 12, 2, 99, "C4", 23},         {18, 12, 3, 3, 96, "c5", 24},
    {16, 12, 9, 4, 95, "C4", 25},          {16, 16, 9, 13, 115, "B1C4", 26},
    {16, 16, 8, 9, 129, "c8", 27},         {16, 16, 10, 5, 139, "D4E4", 28},
    {16, 16, 11, 5, 103, "D4E4", 29},      {16, 16, 5, 10, 135, "D4E4", 30},
    {16, 16, 15, 15, 247, "D3E4", 31},     {16, 12, 8, 6, 166, "C2D2E2", 32},
    {16, 16, 0, 0, 159, "A2B1G1", 33},     {16, 16, 11, 12, 119, "A2B1G1", 34},
    {20, 20, 10, 5, 219, "A4B1G1", 35},    {22, 22, 11, 11, 263, "A1B1G1", 36},
    {16, 16, 5, 12, 163, "C4G1", 37},      {16, 16, 0, 9, 137, "A2G1H1", 56},
    {20, 20, 12, 19, 243, "A4G1H1", 57},   {16, 16, 6, 8, 159, "A2E4G1", 58},
    {24, 24, 12, 6, 234, "A1G1H1c4", 59},  {16, 16, 8, 9, 134, "A3G1H1", 60},
    {16, 16, 0, 0, 139, "I1J1", 61},       {16, 14, 4, 10, 135, "A1I1J1", 62},
    {16, 16, 3, 2, 255, "I1J1", 63},       {24, 24, 0, 11, 309, "I2J2", 64},
    {24, 24, 11, 12, 313, "G1H1I1J1", 65}, {16, 16, 3, 14, 143, "K6", 86},
    {16, 16, 13, 12, 120, "K3", 87},       {16, 16, 1, 13, 162, "K4", 88},
    {16, 16, 0, 5, 133, "K3", 89},         {16, 16, 3, 3, 149, "K7", 90},
    {20, 20, 9, 5, 187, "M4", 92},         {16, 16, 8, 8, 98, "M2", 93},
    {16, 16, 0, 0, 139, "M4", 94},         {16, 16, 15, 6, 121, "K1M1", 95},
    {24, 24, 0, 0, 336, "K4M4m1", 96},     {24, 24, 12, 12, 346, "A4G1H1", 103},
    {16, 16, 8, 7, 150, "G1H1K4", 104},    {16, 16, 10, 4, 175, "M4", 105},
    {24, 24, 19, 8, 286, "C4", 106},       {24, 24, 5, 2, 241, "a1g1i1j1", 107},
};

// Row first, then column; the caller keeps column below the width and row below the height, since
// nothing here wraps or checks them.
char letter_at(int map, int column, int row)
{
    return level_maps[map][row][column];
}

// Every ASCII letter counts, including letters no built-in map uses; '#', '.', ' ' and '@' do not.
bool is_monster(char letter)
{
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z');
}

// Wraps both coordinates before the lookup, because % keeps the sign of a negative operand: with
// width 16, column -1 gives ((-1 % 16) + 16) % 16 = 15 and column 16 gives 0.
bool is_wall(int map, int column, int row)
{
    const int width = level_width(map);
    const int height = level_height(map);
    const int c = ((column % width) + width) % width;
    const int r = ((row % height) + height) % height;
    return letter_at(map, c, r) == '#';
}

// Steps from the start cell to every cell, through open cells and across the
// wrapping edges; -1 where the start cannot reach.
std::vector<int> distances_from_start(int map)
{
    const int width = level_width(map);
    const int height = level_height(map);
    // One entry per cell, indexed column + width * row, the same index the callers use.
    std::vector<int> distance(width * height, -1);
    std::deque<int> queue;
    const int start = level_start_x(map) + width * level_start_y(map);
    distance[start] = 0;
    queue.push_back(start);
    // Up, right, down, left.
    const int steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    while (!queue.empty()) {
        const int cell = queue.front();
        queue.pop_front();
        for (const auto& step : steps) {
            // The added width keeps the sum non-negative before the modulo: column 0 moving left
            // on a width of 16 gives (0 - 1 + 16) % 16 = 15, the other edge.
            const int c = (cell % width + step[0] + width) % width;
            const int r = (cell / width + step[1] + height) % height;
            const int next = c + width * r;
            // Breadth-first order means the first visit is already the shortest path, so a cell
            // set once is never lowered; the start cell itself is never tested for a wall.
            if (distance[next] >= 0 || letter_at(map, c, r) == '#')
                continue;
            distance[next] = distance[cell] + 1;
            queue.push_back(next);
        }
    }
    return distance;
}

// std::map keeps letters in ASCII order, so capitals come before small letters: "K4M4m1", not
// "m1K4M4".
std::string monster_counts(int map)
{
    std::map<char, int> counts;
    for (int row = 0; row < level_height(map); ++row) {
        for (int column = 0; column < level_width(map); ++column) {
            const char letter = letter_at(map, column, row);
            if (is_monster(letter))
                ++counts[letter];
        }
    }
    std::string text;
    for (const auto& [letter, count] : counts)
        text += letter + std::to_string(count);
    return text;
}

TEST(Maps, EveryMapMatchesItsSummary)
{
    for (int map = 0; map < level_count; ++map) {
        // Tags every failure below with the map it came from.
        SCOPED_TRACE("map " + std::to_string(map));
        const Summary& want = summaries[map];
        EXPECT_EQ(level_width(map), want.width);
        EXPECT_EQ(level_height(map), want.height);
        EXPECT_EQ(level_start_x(map), want.start_x);
        EXPECT_EQ(level_start_y(map), want.start_y);
        EXPECT_EQ(wall_sprites[map], want.wall_sprite);
        EXPECT_EQ(monster_counts(map), want.monsters);

        int dots = 0;
        int starts = 0;
        for (int row = 0; row < level_height(map); ++row) {
            // ASSERT leaves the whole test, so maps after the first with a row of the wrong length
            // are not checked.
            ASSERT_EQ(std::string(level_maps[map][row]).size(), std::size_t(want.width))
                << "row " << row;
            for (int column = 0; column < want.width; ++column) {
                // Capital monster letters also have cell kind 1 (see
                // LettersGiveCellKindsAndMonsterCodes), so a monster on a dot counts as a dot
                // here.
                dots += level_cell_kind(map, column, row) == 1;
                starts += letter_at(map, column, row) == '@';
            }
        }
        EXPECT_EQ(dots, want.dots);
        EXPECT_EQ(starts, 1);
    }
}

TEST(Maps, MapsUseOnlyKnownLettersAndKinds)
{
    // The characters the built-in maps are limited to; ',' is left out even though cell_kind_of
    // handles it.
    const std::string allowed = "#. @ABCDEGHIJKMabcgijm";
    for (int map = 0; map < level_count; ++map) {
        for (int row = 0; row < level_height(map); ++row) {
            for (int column = 0; column < level_width(map); ++column) {
                EXPECT_NE(allowed.find(letter_at(map, column, row)), std::string::npos)
                    << "map " << map << " column " << column << " row " << row;
            }
        }
    }
}

TEST(Maps, EveryDotAndMonsterIsReachableFromTheStart)
{
    for (int map = 0; map < level_count; ++map) {
        const std::vector<int> distance = distances_from_start(map);
        const int width = level_width(map);
        for (int row = 0; row < level_height(map); ++row) {
            for (int column = 0; column < width; ++column) {
                const char letter = letter_at(map, column, row);
                // Only dots and monsters must be reachable; empty cells may be shut off.
                if (letter != '.' && !is_monster(letter))
                    continue;
                EXPECT_GE(distance[column + width * row], 0)
                    << "map " << map << " column " << column << " row " << row;
            }
        }
    }
}

// A monster next to the start would take a life before the player can move.
TEST(Maps, MonstersStartAwayFromThePlayer)
{
    for (int map = 0; map < level_count; ++map) {
        const std::vector<int> distance = distances_from_start(map);
        const int width = level_width(map);
        for (int row = 0; row < level_height(map); ++row) {
            for (int column = 0; column < width; ++column) {
                if (!is_monster(letter_at(map, column, row)))
                    continue;
                // Distance is counted in steps along open cells, edges wrapping, not in a straight
                // line.
                EXPECT_GE(distance[column + width * row], 5)
                    << "map " << map << " column " << column << " row " << row;
            }
        }
    }
}

// A slider boxed in on its own axis would shake in place for the whole level.
TEST(Maps, SlidersHaveRoomOnTheirAxis)
{
    for (int map = 0; map < level_count; ++map) {
        for (int row = 0; row < level_height(map); ++row) {
            for (int column = 0; column < level_width(map); ++column) {
                // By the letter table, code 4 is 'D'/'d' and code 5 is 'E'/'e'; 4 is checked along
                // the column and 5 along the row.
                const int code = level_monster_code(map, column, row);
                SCOPED_TRACE("map " + std::to_string(map) + " column " + std::to_string(column) +
                             " row " + std::to_string(row));
                if (code == 4) {
                    // is_wall wraps, so a slider on the top row is checked against the bottom row.
                    EXPECT_FALSE(is_wall(map, column, row - 1) && is_wall(map, column, row + 1));
                }
                if (code == 5) {
                    EXPECT_FALSE(is_wall(map, column - 1, row) && is_wall(map, column + 1, row));
                }
            }
        }
    }
}

// Each life's power star is placed by up to 255 random tries over the map's
// cells, keeping the first one the star may start on. A map with few such
// cells would leave lives without a star; on every map that stays rarer than
// one in a million: (1 - q)^255 < 10^-6, q the share of those cells.
TEST(Maps, EveryLifeAlmostSurelyGetsItsPowerStar)
{
    for (int map = 0; map < level_count; ++map) {
        build_grid(level_maps[map]);
        clear_objects();
        // The player on the start cell is the only object while power_star_may_start_at is
        // counted, as after a fresh spawn of the map.
        add_object(new Player(level_start_x(map), level_start_y(map)));
        int qualifying = 0;
        for (int row = 0; row < grid_height; ++row) {
            for (int column = 0; column < grid_width; ++column)
                qualifying += power_star_may_start_at(column, row);
        }
        const int cells = grid_width * grid_height;
        // The limit lies at a share of about 5.3%: on 16 x 16 = 256 cells, 13 qualifying cells
        // give (1 - 13/256)^255 ≈ 1.7e-6 and fail, 14 give ≈ 5.9e-7 and pass.
        const double no_star = std::pow(1.0 - double(qualifying) / cells, power_star_tries);
        EXPECT_LT(no_star, 1e-6) << "map " << map << ": " << qualifying << " of " << cells
                                 << " cells qualify";
    }
    // Leaves no player or grid of the last map behind for later tests.
    clear_objects();
    free_level_grid();
}

TEST(Maps, FirstAndLastMapsAreAsDesigned)
{
    const std::vector<std::string> first = {
        "################", "#...............", "#.######.######.", "#.#...........#.",
        "#.#.#########.#.", "#.#.#.......#.#.", "#.#.#.## ##.#.#.", "#.#.#.#a a#.#.#.",
        "@.#...#   #...#.", "#.#.#.#a a#.#.#.", "#.#.#.#####.#.#.", "#.#.#.......#.#.",
        "#.#.#########.#.", "#.#...........#.", "#.######.######.", "#...............",
    };
    // Rows of 24 spaces, the width of map 49.
    const std::string blank(24, ' ');
    const std::vector<std::string> last = {
        blank,
        blank,
        "     @                  ",
        "........................",
        ".....#####.#.#.###......",
        ".......#...#.#.#........",
        ".......#...###.##.......",
        ".......#...#.#.#........",
        ".......#...#.#.###......",
        "........................",
        ".....###.#...#.###......",
        ".....#...##..#.#  #.....",
        ".....##..#.#.#.#  #.....",
        ".....#...#..##.#  #.....",
        ".....###.#...#.###......",
        "........................",
        blank,
        blank,
        "     agij               ",
        blank,
        blank,
        blank,
        blank,
        blank,
    };
    // The height is asserted first, so the loop never indexes past the map's rows.
    ASSERT_EQ(level_height(0), 16);
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(level_maps[0][row], first[row]) << "row " << row;
    ASSERT_EQ(level_height(49), 24);
    for (int row = 0; row < 24; ++row)
        EXPECT_EQ(level_maps[49][row], last[row]) << "row " << row;
    EXPECT_EQ(level_start_x(0), 0);
    EXPECT_EQ(level_start_y(0), 8);
    EXPECT_EQ(level_start_x(49), 5);
    EXPECT_EQ(level_start_y(49), 2);
}

TEST(Maps, LettersGiveCellKindsAndMonsterCodes)
{
    struct Case {
        char letter;
        unsigned char kind;
        int code;
    };
    // Capitals have kind 1 and small letters kind 0; both give their alphabet position as code
    // ('A' 1, 'Z' 26). The characters just outside the letter ranges ('[', '`', '{', '0') give
    // code 0.
    const Case cases[] = {
        {'#', 0x80, 0}, {'.', 1, 0},  {' ', 0, 0},  {',', 0, 0},  {'@', 0, 0},
        {'A', 1, 1},    {'a', 0, 1},  {'D', 1, 4},  {'e', 0, 5},  {'G', 1, 7},
        {'j', 0, 10},   {'M', 1, 13}, {'Z', 1, 26}, {'z', 0, 26}, {'0', 0, 0},
        {'[', 0, 0},    {'`', 0, 0},  {'{', 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cell_kind_of(c.letter), c.kind) << c.letter;
        EXPECT_EQ(monster_code_of(c.letter), c.code) << c.letter;
    }
    // Map 0: the start, a monster on an empty cell, a wall and a dot.
    EXPECT_EQ(level_cell_kind(0, 0, 8), 0);
    // Column 7 of row 7 in map 0 is an 'a': a small letter gives an empty cell and code 1.
    EXPECT_EQ(level_cell_kind(0, 7, 7), 0);
    EXPECT_EQ(level_monster_code(0, 7, 7), 1);
    // (0, 0) is a wall and (1, 1) a dot with no monster.
    EXPECT_EQ(level_cell_kind(0, 0, 0), 0x80);
    EXPECT_EQ(level_cell_kind(0, 1, 1), 1);
    EXPECT_EQ(level_monster_code(0, 1, 1), 0);
}

TEST(Maps, HeightEndsAtTheFirstNullRowOrAtThirtyTwo)
{
    const char* const row = "....";
    // With every entry filled, the height stops at 32, the number of rows a LevelMap holds.
    LevelMap full = {};
    for (const char*& r : full)
        r = row;
    EXPECT_EQ(level_height(full), 32);
    EXPECT_EQ(level_width(full), 4);

    // The rows not listed stay null, so the height stops at the first of them: 3.
    const LevelMap three = {row, row, row};
    EXPECT_EQ(level_height(three), 3);

    const LevelMap none = {};
    EXPECT_EQ(level_height(none), 0);
    // With no rows, the width is also 0.
    EXPECT_EQ(level_width(none), 0);
}

TEST(Maps, StartIsTheFirstAtSignOrTheCorner)
{
    // Without any '@', the start is (0, 0).
    const LevelMap without = {"....", "#..."};
    EXPECT_EQ(level_start_x(without), 0);
    EXPECT_EQ(level_start_y(without), 0);

    // Rows are searched in order, so the '@' at column 3 of row 1 wins over the one at column 1 of
    // row 2.
    const LevelMap twice = {"....", "#..@", ".@.."};
    EXPECT_EQ(level_start_x(twice), 3);
    EXPECT_EQ(level_start_y(twice), 1);
}

}  // namespace
}  // namespace morvane::kelm
