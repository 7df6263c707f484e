// Shortest-path search over the wrapping cell grid, for the hunting monsters.
#pragma once

namespace morvane::kelm {

// Paths longer than this many steps count as none.
constexpr int max_path_length = 252;

// A read-only view of a cell grid: width x height bytes, row-major, a cell
// with its top bit set being a wall. Borrowed; the caller keeps it alive.
struct PathGrid {
    const unsigned char* cells;
    int width;
    int height;
};

// The first step (0 up, 1 right, 2 down, 3 left) of a shortest path from cell
// (from_column, from_row) to cell (to_column, to_row) over the wrapping grid,
// or -1 when the start is the target, the start is a wall, the target cannot
// be reached or every path is longer than max_path_length. Among equally
// short first steps the earliest of up, right, down, left wins. The target
// may be a wall; it is reached like any other cell. Cells outside the grid
// are wrapped into it first. An empty grid answers -1.
int find_path_direction(const PathGrid& grid, int from_column, int from_row, int to_column,
                        int to_row);

// The same over the grid of the current map.
int find_path_direction(int from_column, int from_row, int to_column, int to_row);

}  // namespace morvane::kelm
