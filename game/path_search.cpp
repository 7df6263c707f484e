// Shortest-path search over the wrapping cell grid, for the hunting monsters.
//
// A breadth-first search from the target labels each open cell with its
// distance; the start's first step is then its earliest neighbour (up, right,
// down, left) one step nearer. This gives the answers of the layer-by-layer
// wave that labels one distance per pass over the whole grid, in one pass
// over the reachable cells.
#include "game/path_search.h"

#include <vector>

#include "game/grid.h"

namespace morvane::kelm {

namespace {

constexpr int unlabelled = -1;

int wrap(int value, int limit)
{
    const int rest = value % limit;
    return rest < 0 ? rest + limit : rest;
}

bool is_wall(unsigned char cell)
{
    return (cell & 0x80) != 0;
}

// Index of the neighbour of cell index in direction d, across the edges.
int neighbour(const PathGrid& grid, int index, int d)
{
    const int column = index % grid.width;
    const int row = index / grid.width;
    switch (d) {
    case 0:
        return column + grid.width * wrap(row - 1, grid.height);
    case 1:
        return wrap(column + 1, grid.width) + grid.width * row;
    case 2:
        return column + grid.width * wrap(row + 1, grid.height);
    default:
        return wrap(column - 1, grid.width) + grid.width * row;
    }
}

int first_step(const PathGrid& grid, const std::vector<int>& distance, int start)
{
    for (int d = 0; d < 4; ++d) {
        if (distance[neighbour(grid, start, d)] == distance[start] - 1)
            return d;
    }
    return -1;  // unreachable: a labelled start always has a nearer neighbour
}

}  // namespace

int find_path_direction(const PathGrid& grid, int from_column, int from_row, int to_column,
                        int to_row)
{
    if (grid.width <= 0 || grid.height <= 0)
        return -1;
    const int start = wrap(from_column, grid.width) + grid.width * wrap(from_row, grid.height);
    const int target = wrap(to_column, grid.width) + grid.width * wrap(to_row, grid.height);
    if (start == target || is_wall(grid.cells[start]))
        return -1;

    const int cell_count = grid.width * grid.height;
    std::vector<int> distance(cell_count, unlabelled);
    std::vector<int> queue;
    queue.reserve(cell_count);
    distance[target] = 0;
    queue.push_back(target);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int cell = queue[head];
        if (distance[cell] == max_path_length)
            break;
        for (int d = 0; d < 4; ++d) {
            const int next = neighbour(grid, cell, d);
            if (distance[next] != unlabelled || is_wall(grid.cells[next]))
                continue;
            distance[next] = distance[cell] + 1;
            if (next == start)
                return first_step(grid, distance, start);
            queue.push_back(next);
        }
    }
    return -1;
}

int find_path_direction(int from_column, int from_row, int to_column, int to_row)
{
    return find_path_direction(PathGrid{grid_cells, grid_width, grid_height}, from_column, from_row,
                               to_column, to_row);
}

}  // namespace morvane::kelm
