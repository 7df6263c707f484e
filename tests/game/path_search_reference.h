// The path search in its literal wave form: one pass over the whole grid per
// distance, 252 passes. Kept as the reference that the fast search must match,
// and written plainly, so that comparing speeds against it is fair.
#pragma once

#include <vector>

#include "game/path_search.h"

namespace morvane::kelm::reference {

inline int find_path_direction(const PathGrid& grid, int from_column, int from_row,
                               int to_column, int to_row)
{
    const int w = grid.width;
    const int h = grid.height;
    if (w <= 0 || h <= 0)
        return -1;
    from_column = (from_column % w + w) % w;
    from_row = (from_row % h + h) % h;
    to_column = (to_column % w + w) % w;
    to_row = (to_row % h + h) % h;
    const int start = from_column + w * from_row;

    // One byte per cell: 0xFF a wall, 0 not yet reached, k the pass that reached it.
    constexpr int local_cells = 32 * 32;
    unsigned char local[local_cells];
    std::vector<unsigned char> heap;
    unsigned char* work = local;
    if (w * h > local_cells) {
        heap.resize(w * h);
        work = heap.data();
    }
    for (int i = 0; i < w * h; ++i)
        work[i] = (grid.cells[i] & 0x80) ? 0xFF : 0;
    work[to_column + w * to_row] = 1;

    for (int j = 2; j <= 253; ++j) {
        const unsigned char reached = static_cast<unsigned char>(j - 1);
        for (int row = 0; row < h; ++row) {
            const int up = row == 0 ? h - 1 : row - 1;
            const int down = row == h - 1 ? 0 : row + 1;
            for (int column = 0; column < w; ++column) {
                const int cell = column + w * row;
                if (work[cell] != 0)
                    continue;
                const int left = column == 0 ? w - 1 : column - 1;
                const int right = column == w - 1 ? 0 : column + 1;
                const int neighbours[4] = {column + w * up, right + w * row, column + w * down,
                                           left + w * row};
                for (int n = 0; n < 4; ++n) {
                    if (work[neighbours[n]] != reached)
                        continue;
                    if (cell == start)
                        return n;
                    work[cell] = static_cast<unsigned char>(j);
                    break;
                }
            }
        }
    }
    return -1;
}

}  // namespace morvane::kelm::reference
