// Tests of the cell grid: building it from a map, the wrapping rules and eating dots.
#include "game/grid.h"
#include "game/play_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>


namespace morvane::kelm {
namespace {

// Four columns, three rows, every cell told apart by its position:
// walls on the diagonal-ish corners, dots and empty cells elsewhere.
const LevelMap small_map = {
    "#.a@",
    ".#B ",
    "..#.",
};

// Each test gets a fresh grid built from small_map and freed afterwards, so cells cleared in one
// test never carry into the next; the tests read the grid through the globals grid_width,
// grid_height and grid_cells.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override { build_grid(small_map); }
    void TearDown() override { free_level_grid(); }
};

TEST_F(GridTest, BuildsCellsFromTheMapLetters)
{
    ASSERT_EQ(grid_width, 4);
    ASSERT_EQ(grid_height, 3);
    // The cells are stored row by row, four to a row: '#' gives 0x80, '.' or a capital letter
    // gives 1, and anything else gives 0. For example, row 1 ".#B " gives 1, 0x80, 1, 0, and the
    // six cells holding 1 are the dots counted below.
    const unsigned char want[12] = {0x80, 1, 0, 0, 1, 0x80, 1, 0, 1, 1, 0x80, 1};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(grid_cells[i], want[i]) << "cell " << i;
    EXPECT_EQ(count_dots(), 6);
}

TEST_F(GridTest, CellsWrapAtEveryEdgeAndFarAway)
{
    struct Case {
        int column;
        int row;
        unsigned char want;  // the value of the cell the position wraps to
    };
    // Each position is taken modulo the map size with a non-negative result; for example (9, 7)
    // gives 9 mod 4 = 1 and 7 mod 3 = 1, the wall at (1, 1). The INT_MIN and INT_MAX cases check
    // the wrap at both ends of the int range.
    const Case cases[] = {
        {-1, 0, 0},            // last column of row 0
        {4, 3, 0x80},          // (0, 0)
        {-3 * 4 - 1, 0, 0},    // last column of row 0, three maps away
        {1, -1, 1},            // (1, 2)
        {1, -2, 0x80},         // (1, 1)
        {9, 7, 0x80},          // (1, 1)
        {-4, -3, 0x80},        // (0, 0)
        {INT_MIN, 0, 0x80},    // INT_MIN is a multiple of 4: column 0
        {INT_MAX, INT_MAX - 2, 1}, // (3, 2): INT_MAX % 4 = 3, (INT_MAX - 2) % 3 = 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid_cell(c.column, c.row), c.want) << c.column << ", " << c.row;
    }
}

TEST_F(GridTest, PixelPositionsWrapIntoTheMap)
{
    struct Case {
        int x, y, want_x, want_y;
    };
    // Cells are 48 pixels, so the map is 192 by 144 pixels: -3 wraps to 189, and -961, five maps
    // plus one pixel to the left, gives -6 * 192 + 191, so it wraps to 191.
    const Case cases[] = {
        {-3, 0, 4 * 48 - 3, 0},
        {4 * 48, 3 * 48, 0, 0},
        {0, -1, 0, 3 * 48 - 1},
        {4 * 48 - 1, 3 * 48 - 1, 4 * 48 - 1, 3 * 48 - 1},
        {-5 * 4 * 48 - 1, 7 * 3 * 48 + 5, 4 * 48 - 1, 5},
    };
    for (const Case& c : cases) {
        int x = c.x;
        int y = c.y;
        wrap_pixel_position(x, y);
        EXPECT_EQ(x, c.want_x) << c.x;
        EXPECT_EQ(y, c.want_y) << c.y;
    }
}

TEST_F(GridTest, CellPositionsWrapIntoTheMap)
{
    struct Case {
        int column, row, want_column, want_row;
    };
    // For example, (-13, 10) gives -16 + 3, column 3, and 9 + 1, row 1; (400, -301) gives column 0
    // and, since -301 = -303 + 2, row 2.
    const Case cases[] = {
        {-1, -1, 3, 2}, {4, 3, 0, 0}, {3, 2, 3, 2}, {-13, 10, 3, 1}, {400, -301, 0, 2},
    };
    for (const Case& c : cases) {
        int column = c.column;
        int row = c.row;
        wrap_cell_position(column, row);
        EXPECT_EQ(column, c.want_column) << c.column;
        EXPECT_EQ(row, c.want_row) << c.row;
    }
}

TEST_F(GridTest, EatingEveryDotLeavesNone)
{
    clear_grid_cell(-3, 0);  // (1, 0) across the left edge
    EXPECT_EQ(grid_cell(1, 0), 0);
    EXPECT_EQ(count_dots(), 5);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Clearing at (column + 4, row - 3) reaches the same cell one map away, so every dot
            // is removed through a wrapped position, while the walls checked afterwards stay.
            if (grid_is_dot(column, row))
                clear_grid_cell(column + 4, row - 3);
        }
    }
    EXPECT_EQ(count_dots(), 0);
    EXPECT_TRUE(grid_is_wall(0, 0));
    EXPECT_TRUE(grid_is_wall(2, 2));
}

TEST_F(GridTest, FreeingLeavesNoCells)
{
    // After freeing, the test expects no dots, cell (0, 0) to read as a wall, clearing to do
    // nothing and wrapping to leave the position unchanged.
    free_level_grid();
    EXPECT_EQ(grid_cells, nullptr);
    EXPECT_EQ(count_dots(), 0);
    EXPECT_TRUE(grid_is_wall(0, 0));
    clear_grid_cell(0, 0);
    int x = -5;
    int y = 7;
    wrap_pixel_position(x, y);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 7);
}

TEST(Grid, MapWithoutRowsGivesAnEmptyGrid)
{
    // A map without rows yields a 0 by 0 grid with no dots; freeing it afterwards keeps the
    // globals empty for later tests.
    const LevelMap none = {};
    build_grid(none);
    EXPECT_EQ(grid_width, 0);
    EXPECT_EQ(grid_height, 0);
    EXPECT_EQ(count_dots(), 0);
    free_level_grid();
}

TEST(Grid, EveryBuiltInMapBuildsWithItsDotsAndWalls)
{
    // current_map is global and shared with other tests, so it is saved here and put back once
    // every built-in map has been checked.
    const int saved_map = current_map;
    for (int map = 0; map < level_count; ++map) {
        current_map = map;
        build_level_grid();
        ASSERT_EQ(grid_width, level_width(map));
        ASSERT_EQ(grid_height, level_height(map));
        int dots = 0;
        for (int row = 0; row < grid_height; ++row) {
            for (int column = 0; column < grid_width; ++column) {
                const char letter = level_maps[map][row][column];
                const unsigned char want =
                    letter == '#' ? 0x80 : (letter == '.' || (letter >= 'A' && letter <= 'Z'));
                EXPECT_EQ(grid_cell(column, row), want)
                    << "map " << map << " column " << column << " row " << row;
                dots += want == 1;
            }
        }
        EXPECT_EQ(count_dots(), dots) << "map " << map;
    }
    current_map = saved_map;
    free_level_grid();
}

TEST(Grid, RebuildingBringsEatenDotsBack)
{
    const int saved_map = current_map;
    current_map = 0;
    build_level_grid();
    // Map 0 starts with 124 dots, and clearing (1, 1) drops the count by one. build_level_grid
    // builds again from the map, so the eaten dot comes back.
    EXPECT_EQ(count_dots(), 124);
    clear_grid_cell(1, 1);
    EXPECT_EQ(count_dots(), 123);
    build_level_grid();
    EXPECT_EQ(count_dots(), 124);
    current_map = saved_map;
    free_level_grid();
}

}  // namespace
}  // namespace morvane::kelm
