// The path search: its fixed cases, and agreement with the literal wave form
// on random wrapping maps, through walls, enclosures and long corridors.
#include "game/path_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/maps.h"
#include "tests/game/path_search_reference.h"

namespace morvane::kelm {
namespace {

constexpr unsigned char wall = 0x80;

// A grid drawn as rows of text: "#" a wall, anything else open.
struct TextGrid {
    explicit TextGrid(const std::vector<std::string>& rows)
        : width(int(rows[0].size())), height(int(rows.size()))
    {
        for (const std::string& row : rows) {
            for (const char c : row)
                cells.push_back(c == '#' ? wall : (c == '.' ? 1 : 0));
        }
    }
    PathGrid view() const { return PathGrid{cells.data(), width, height}; }

    std::vector<unsigned char> cells;
    int width;
    int height;
};

struct Case {
    const char* what;
    int from_column, from_row, to_column, to_row;
    int expected;
};

// An open 3 x 3 room inside walls, with a closed-off cell in the corner.
const std::vector<std::string> room = {
    "#####",
    "#...#",
    "#...#",
    "#...#",
    "#####",
};

TEST(PathSearch, FixedCases)
{
    const TextGrid grid(room);
    const Case cases[] = {
        {"start is the target", 2, 2, 2, 2, -1},
        {"start is a wall", 0, 0, 2, 2, -1},
        {"wall target", 2, 2, 0, 2, 3},
        {"right wins over down", 1, 1, 3, 3, 1},
        {"straight up", 2, 3, 2, 1, 0},
        {"up wins over left", 3, 3, 1, 1, 0},
        {"down", 1, 1, 1, 3, 2},
        {"left", 3, 2, 1, 2, 3},
        {"target outside the grid is wrapped", 1, 1, 3 - 5, 3 + 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find_path_direction(grid.view(), c.from_column, c.from_row, c.to_column,
                                      c.to_row),
                  c.expected);
    }
}

TEST(PathSearch, RegionClosedOffByWallsIsUnreachable)
{
    const TextGrid grid({
        "......",
        "..###.",
        "..#.#.",
        "..###.",
        "......",
    });
    EXPECT_EQ(find_path_direction(grid.view(), 0, 0, 3, 2), -1);
    EXPECT_EQ(find_path_direction(grid.view(), 3, 2, 0, 0), -1);
    // The enclosing wall itself is a reachable target.
    EXPECT_EQ(find_path_direction(grid.view(), 0, 2, 2, 2), 1);
}

TEST(PathSearch, ShortestWayCrossesTheEdges)
{
    const TextGrid grid({
        "........",
        "########",
        "........",
    });
    EXPECT_EQ(find_path_direction(grid.view(), 0, 0, 7, 0), 3);
    EXPECT_EQ(find_path_direction(grid.view(), 7, 0, 0, 0), 1);
    // Rows 0 and 2 meet across the top and bottom edges.
    EXPECT_EQ(find_path_direction(grid.view(), 3, 0, 3, 2), 0);
    EXPECT_EQ(find_path_direction(grid.view(), 3, 2, 3, 0), 2);
}

// A single corridor snaking through a 24 x 24 map: the open rows 0, 2, ..., 22
// joined at alternate ends, the last column a wall so no row is a ring. Answers
// the corridor's cells in order from (0, 0).
std::pair<TextGrid, std::vector<std::pair<int, int>>> snake()
{
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> path;
    for (int row = 0; row < 24; ++row) {
        std::string text(24, '#');
        if (row % 2 == 0 && row < 23) {
            for (int column = 0; column < 23; ++column)
                text[column] = '.';
            for (int i = 0; i < 23; ++i)
                path.emplace_back((row / 2) % 2 == 0 ? i : 22 - i, row);
        } else if (row < 23) {
            const int column = (row / 2) % 2 == 0 ? 22 : 0;
            text[column] = '.';
            path.emplace_back(column, row);
        }
        rows.push_back(text);
    }
    return {TextGrid(rows), path};
}

TEST(PathSearch, PathsOfUpToTwoHundredFiftyTwoStepsAreFound)
{
    const auto [grid, path] = snake();
    ASSERT_GT(path.size(), 254u);
    const auto [to_column, to_row] = path[0];

    const auto [c252, r252] = path[252];
    const auto [c251, r251] = path[251];
    const int step = find_path_direction(grid.view(), c252, r252, to_column, to_row);
    ASSERT_NE(step, -1);
    const int step_x[4] = {0, 1, 0, -1};
    const int step_y[4] = {-1, 0, 1, 0};
    EXPECT_EQ(c252 + step_x[step], c251);
    EXPECT_EQ(r252 + step_y[step], r251);

    const auto [c253, r253] = path[253];
    EXPECT_EQ(find_path_direction(grid.view(), c253, r253, to_column, to_row), -1);
    EXPECT_EQ(reference::find_path_direction(grid.view(), c253, r253, to_column, to_row), -1);
}

TEST(PathSearch, AgreesWithTheWaveFormAlongTheWholeCorridor)
{
    const auto [grid, path] = snake();
    for (const auto& [to_column, to_row] : {path[0], path[140], path.back()}) {
        for (std::size_t i = 0; i < path.size(); i += 3) {
            const auto [c, r] = path[i];
            ASSERT_EQ(find_path_direction(grid.view(), c, r, to_column, to_row),
                      reference::find_path_direction(grid.view(), c, r, to_column, to_row))
                << "from " << c << "," << r << " to " << to_column << "," << to_row;
        }
    }
}

struct Agreement {
    int pairs = 0;
    int found = 0;
};

// Compares every answer on random maps of width x height cells, few to many of
// them walls, with the wave's, for searches from and to coordinates up to one
// map size outside the map, so that they are wrapped.
Agreement agree_on_random_map(std::mt19937& random, int width, int height, int searches)
{
    Agreement agreement;
    const int wall_percent = int(random() % 60);
    std::vector<unsigned char> cells(width * height);
    for (unsigned char& cell : cells) {
        const int roll = int(random() % 100);
        cell = roll < wall_percent ? wall : (roll % 2 ? 1 : 0);
    }
    const PathGrid grid{cells.data(), width, height};
    for (int i = 0; i < searches; ++i) {
        const int fc = int(random() % (3 * width)) - width;
        const int fr = int(random() % (3 * height)) - height;
        const int tc = int(random() % (3 * width)) - width;
        const int tr = int(random() % (3 * height)) - height;
        const int fast = find_path_direction(grid, fc, fr, tc, tr);
        EXPECT_EQ(fast, reference::find_path_direction(grid, fc, fr, tc, tr))
            << width << "x" << height << " from " << fc << "," << fr << " to " << tc << ","
            << tr;
        ++agreement.pairs;
        agreement.found += fast != -1;
    }
    return agreement;
}

// Random maps of every size up to 24 x 24 with few to many walls: every
// answer, including unreachable targets and wall targets, matches the wave.
TEST(PathSearch, AgreesWithTheWaveFormOnRandomMaps)
{
    std::mt19937 random(20261214);
    Agreement total;
    for (int map = 0; map < 120; ++map) {
        const int width = 1 + int(random() % 24);
        const int height = 1 + int(random() % 24);
        const Agreement agreement = agree_on_random_map(random, width, height, 30);
        ASSERT_FALSE(HasFailure()) << "map " << map;
        total.pairs += agreement.pairs;
        total.found += agreement.found;
    }
    // The maps must exercise both outcomes.
    EXPECT_EQ(total.pairs, 3600);
    EXPECT_GT(total.found, total.pairs / 4);
    EXPECT_LT(total.found, total.pairs - total.pairs / 10);
}

// Grids wider than 32 and 64 columns and taller than 64 rows are held
// differently from the built-in maps' sizes; they answer the same as the wave.
TEST(PathSearch, AgreesWithTheWaveFormOnWideAndTallMaps)
{
    const struct {
        int width, height;
    } sizes[] = {{33, 5}, {64, 7}, {65, 4}, {100, 3}, {128, 6}, {130, 5}, {12, 70}, {66, 66}};
    std::mt19937 random(64);
    Agreement total;
    for (const auto& size : sizes) {
        for (int map = 0; map < 3; ++map) {
            const Agreement agreement = agree_on_random_map(random, size.width, size.height, 20);
            ASSERT_FALSE(HasFailure()) << size.width << "x" << size.height << " map " << map;
            total.pairs += agreement.pairs;
            total.found += agreement.found;
        }
    }
    EXPECT_GT(total.found, total.pairs / 4);
    EXPECT_LT(total.found, total.pairs - total.pairs / 10);
}

// The maps the game plays: searches between random open cells of each answer
// as the wave does.
TEST(PathSearch, AgreesWithTheWaveFormOnTheBuiltInMaps)
{
    std::mt19937 random(50);
    for (int map = 0; map < level_count; ++map) {
        const int width = level_width(map);
        const int height = level_height(map);
        std::vector<unsigned char> cells;
        std::vector<std::pair<int, int>> open;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                cells.push_back(level_cell_kind(map, column, row));
                if (cells.back() != wall)
                    open.emplace_back(column, row);
            }
        }
        const PathGrid grid{cells.data(), width, height};
        for (int i = 0; i < 30; ++i) {
            const auto [fc, fr] = open[random() % open.size()];
            const auto [tc, tr] = open[random() % open.size()];
            ASSERT_EQ(find_path_direction(grid, fc, fr, tc, tr),
                      reference::find_path_direction(grid, fc, fr, tc, tr))
                << "map " << map << " from " << fc << "," << fr << " to " << tc << "," << tr;
        }
    }
}

TEST(PathSearch, EmptyGridHasNoPath)
{
    EXPECT_EQ(find_path_direction(PathGrid{nullptr, 0, 0}, 0, 0, 1, 1), -1);
}

}  // namespace
}  // namespace morvane::kelm
