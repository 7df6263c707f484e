// The cell grid of the map in play and the wrapping rules every movement uses.
#include "game/grid.h"

#include <cstddef>
#include <memory>

#include "game/play_state.h"

namespace morvane::kelm {

int grid_width = 0;
int grid_height = 0;
const unsigned char* grid_cells = nullptr;

namespace {

// The one owner of the cells; grid_cells is its read-only face.
std::unique_ptr<unsigned char[]> owned_cells;

// A remainder instead of repeated adding, so a coordinate many maps away
// costs no more than one next door.
int wrap(int value, int limit)
{
    if (limit <= 0)
        return value;
    const int rest = value % limit;
    return rest < 0 ? rest + limit : rest;
}

int cell_index(int column, int row)
{
    return wrap(column, grid_width) + grid_width * wrap(row, grid_height);
}

}  // namespace

void build_grid(const LevelMap& map)
{
    free_level_grid();
    const int width = level_width(map);
    const int height = level_height(map);
    if (width <= 0 || height <= 0)
        return;

    owned_cells = std::make_unique<unsigned char[]>(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column)
            owned_cells[column + width * row] = level_cell_kind(map, column, row);
    }
    grid_width = width;
    grid_height = height;
    grid_cells = owned_cells.get();
}

void build_level_grid()
{
    build_grid(level_maps[current_map]);
}

void free_level_grid()
{
    owned_cells.reset();
    grid_cells = nullptr;
    grid_width = 0;
    grid_height = 0;
}

void wrap_pixel_position(int& x, int& y)
{
    x = wrap(x, grid_width * cell_pixels);
    y = wrap(y, grid_height * cell_pixels);
}

void wrap_cell_position(int& column, int& row)
{
    column = wrap(column, grid_width);
    row = wrap(row, grid_height);
}

unsigned char grid_cell(int column, int row)
{
    if (!grid_cells)
        return grid_wall;
    return grid_cells[cell_index(column, row)];
}

bool grid_is_wall(int column, int row)
{
    return (grid_cell(column, row) & grid_wall_bit) != 0;
}

bool grid_is_dot(int column, int row)
{
    return grid_cell(column, row) == grid_dot;
}

void clear_grid_cell(int column, int row)
{
    if (!owned_cells)
        return;
    owned_cells[cell_index(column, row)] = grid_empty;
}

int count_dots()
{
    int dots = 0;
    const int cell_count = grid_width * grid_height;
    for (int i = 0; i < cell_count; ++i) {
        if (grid_cells[i] == grid_dot)
            ++dots;
    }
    return dots;
}

}  // namespace morvane::kelm
