// The cell grid of the map in play: walls, dots and empty cells on a board
// that wraps at all four edges.
#pragma once

#include "game/maps.h"

namespace morvane::kelm {

// Pixels per side of a cell; every object is a box of this size.
constexpr int cell_pixels = 48;

// Cell values. A cell is a wall exactly when grid_wall_bit is set and a dot
// exactly when it equals grid_dot.
constexpr unsigned char grid_wall = 0x80;
constexpr unsigned char grid_wall_bit = 0x80;
constexpr unsigned char grid_dot = 1;
constexpr unsigned char grid_empty = 0;

// The current map's width and height in cells; 0 before the first build.
extern int grid_width;
extern int grid_height;
// grid_width x grid_height cells, row-major (column c, row r at c + grid_width
// x r); null before the first build. Owned by the grid and valid until the next
// build_level_grid, build_grid or free_level_grid. Read-only to everyone else:
// cells change only through clear_grid_cell.
extern const unsigned char* grid_cells;

// Replaces the grid with a fresh copy of map current_map: walls, a dot on every
// dot and capital-letter cell, every other cell empty. Eaten dots come back.
void build_level_grid();
// The same for any map (a seam for tests). A map without rows gives an empty
// grid (width and height 0).
void build_grid(const LevelMap& map);
// Releases the grid; grid_cells becomes null and the size 0.
void free_level_grid();

// Brings a pixel position into the map, x into 0 .. grid_width x 48 - 1 and y
// into 0 .. grid_height x 48 - 1, however far outside it lies. Leaves an axis
// of size 0 unchanged.
void wrap_pixel_position(int& x, int& y);
// The same for a cell position, into 0 .. grid_width - 1 and 0 .. grid_height - 1.
void wrap_cell_position(int& column, int& row);

// The value of the cell at the wrapped position: column -1 is the last column,
// row grid_height is row 0. Without a grid every cell reads as a wall.
unsigned char grid_cell(int column, int row);
// Whether the wrapped cell is a wall, respectively a dot.
bool grid_is_wall(int column, int row);
bool grid_is_dot(int column, int row);
// Empties the wrapped cell (a dot is eaten). Does nothing without a grid.
void clear_grid_cell(int column, int row);
// The number of dot cells; 0 without a grid.
int count_dots();

}  // namespace morvane::kelm
