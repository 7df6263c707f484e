// The path search in its literal wave form: one pass over the whole grid per
// distance, 252 passes. Kept as the reference that the fast search must match.
#pragma once

#include <vector>

#include "game/path_search.h"

namespace morvane::kelm::reference {

inline int wrap(int value, int limit)
{
    while (value >= limit)
        value -= limit;
    while (value < 0)
        value += limit;
    return value;
}

inline int find_path_direction(const PathGrid& grid, int from_column, int from_row,
                               int to_column, int to_row)
{
    const int w = grid.width;
    const int h = grid.height;
    from_column = wrap(from_column, w);
    from_row = wrap(from_row, h);
    to_column = wrap(to_column, w);
    to_row = wrap(to_row, h);

    std::vector<unsigned char> work(w * h);
    for (int i = 0; i < w * h; ++i)
        work[i] = (grid.cells[i] & 0x80) ? 0xFF : 0;
    work[to_column + w * to_row] = 1;

    const int step_x[4] = {0, 1, 0, -1};
    const int step_y[4] = {-1, 0, 1, 0};
    for (int j = 2; j <= 253; ++j) {
        for (int row = 0; row < h; ++row) {
            for (int column = 0; column < w; ++column) {
                if (work[column + w * row] != 0)
                    continue;
                for (int n = 0; n < 4; ++n) {
                    const int c = wrap(column + step_x[n], w);
                    const int r = wrap(row + step_y[n], h);
                    if (work[c + w * r] != j - 1)
                        continue;
                    if (column == from_column && row == from_row)
                        return n;
                    work[column + w * row] = static_cast<unsigned char>(j);
                    break;
                }
            }
        }
    }
    return -1;
}

}  // namespace morvane::kelm::reference
