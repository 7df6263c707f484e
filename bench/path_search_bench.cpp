// Speed of the path search against its literal wave form on a 24 x 24 map:
// unreachable targets (the wave's worst case: all 252 passes) and a long
// reachable path.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/path_search.h"
#include "tests/game/path_search_reference.h"

namespace {

using morvane::kelm::PathGrid;

// A 24 x 24 maze of one-cell corridors with a walled-in pocket at (20, 20).
struct Maze {
    Maze()
    {
        const char* const rows[24] = {
            "........................", ".##.####.#####.####.###.", ".#......#.....#....#...#",
            ".#.####.#.###.#.##.#.#.#", "...#....#...#...#..#.#..", "##.#.######.#####.##.#.#",
            "...#......#.....#....#..", ".#####.##.#.###.#.##.##.", ".....#.#..#...#.#..#....",
            "####.#.#.###.#.####.###.", "...#...#.....#......#...", ".#.#####.#######.###.#.#",
            ".#.......#.....#...#.#..", ".#######.#.###.###.#.##.", "........#...#.....#.....",
            "#.######.###.#####.####.", "#......#...#.....#....#.", "#.####.###.#####.####.#.",
            "..#...........#.......#.", ".##.#########.#.####.###", "....#.......#.#.#..###..",
            ".####.#####.#.#.#.##.#..", "......#.......#...#.###.", "########################",
        };
        for (const char* row : rows) {
            for (const char* c = row; *c; ++c)
                cells.push_back(*c == '#' ? 0x80 : 1);
        }
        for (int row = 19; row <= 21; ++row) {
            for (int column = 19; column <= 21; ++column)
                cells[column + 24 * row] = 0x80;
        }
        cells[20 + 24 * 20] = 1;
    }
    PathGrid view() const { return PathGrid{cells.data(), 24, 24}; }
    std::vector<unsigned char> cells;
};

struct Search {
    int from_column, from_row, to_column, to_row;
};

// Target in the pocket: nothing outside it can reach it.
constexpr Search target_enclosed = {0, 0, 20, 20};
// Start in the pocket: the target's whole region is explored in vain.
constexpr Search start_enclosed = {20, 20, 0, 0};
// Across the maze.
constexpr Search reachable = {0, 0, 23, 22};

template <int (*Find)(const PathGrid&, int, int, int, int)>
void run(benchmark::State& state, const Search& search)
{
    const Maze maze;
    const PathGrid grid = maze.view();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Find(grid, search.from_column, search.from_row, search.to_column, search.to_row));
    }
}

constexpr int (*fast)(const PathGrid&, int, int, int, int) = morvane::kelm::find_path_direction;
constexpr int (*wave)(const PathGrid&, int, int, int, int) =
    morvane::kelm::reference::find_path_direction;

void BM_Fast_TargetEnclosed(benchmark::State& state) { run<fast>(state, target_enclosed); }
void BM_Wave_TargetEnclosed(benchmark::State& state) { run<wave>(state, target_enclosed); }
void BM_Fast_StartEnclosed(benchmark::State& state) { run<fast>(state, start_enclosed); }
void BM_Wave_StartEnclosed(benchmark::State& state) { run<wave>(state, start_enclosed); }
void BM_Fast_Reachable(benchmark::State& state) { run<fast>(state, reachable); }
void BM_Wave_Reachable(benchmark::State& state) { run<wave>(state, reachable); }

BENCHMARK(BM_Fast_TargetEnclosed);
BENCHMARK(BM_Wave_TargetEnclosed);
BENCHMARK(BM_Fast_StartEnclosed);
BENCHMARK(BM_Wave_StartEnclosed);
BENCHMARK(BM_Fast_Reachable);
BENCHMARK(BM_Wave_Reachable);

}  // namespace
