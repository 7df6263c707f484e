// Speed of the path search against its literal wave form. The main case runs
// the searches of every built-in map: each monster's start cell towards the
// player's start cell and back, and a fixed sample of open cells towards open
// cells. Three cases on one 24 x 24 maze show the extremes: unreachable
// targets (the wave's worst case: all 252 passes) and a long reachable path.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "game/maps.h"
#include "game/path_search.h"
#include "tests/game/path_search_reference.h"

namespace {

using morvane::kelm::PathGrid;

// One path search: the starting cell and the target cell, given as column and row.
struct Search {
    int from_column, from_row, to_column, to_row;
};

// One built-in map's cells and the searches made on it.
struct MapSearches {
    // Cell kinds in row-major order: the kind at (column, row) is at column + width * row.
    std::vector<unsigned char> cells;
    int width = 0;
    int height = 0;
    std::vector<Search> searches;
    // Hands the search this map's cell data with its width and height; the data pointer moves if
    // cells is grown after the view is taken.
    PathGrid view() const { return PathGrid{cells.data(), width, height}; }
};

// Random open-to-open searches added per map, on top of the two searches made for each monster.
constexpr int sampled_searches_per_map = 40;

// Copies the map's cells in row order while collecting every cell that is not 0x80, the value the
// maze below gives its walls. Each monster cell then adds two searches, one to the player's start
// and one back from it, and finally the sampled pairs are added. The random engine is shared with
// the other maps, so each sample depends on the maps built before it.
MapSearches searches_on_map(int map, std::mt19937& random)
{
    namespace kelm = morvane::kelm;
    MapSearches result;
    result.width = kelm::level_width(map);
    result.height = kelm::level_height(map);
    struct Cell {
        int column, row;
    };
    std::vector<Cell> open;
    for (int row = 0; row < result.height; ++row) {
        for (int column = 0; column < result.width; ++column) {
            const unsigned char kind = kelm::level_cell_kind(map, column, row);
            result.cells.push_back(kind);
            if (kind != 0x80)
                open.push_back({column, row});
        }
    }
    const int player_column = kelm::level_start_x(map);
    const int player_row = kelm::level_start_y(map);
    for (const Cell& cell : open) {
        // A monster code of zero means the cell holds no monster and gets no searches.
        if (kelm::level_monster_code(map, cell.column, cell.row) == 0)
            continue;
        result.searches.push_back({cell.column, cell.row, player_column, player_row});
        result.searches.push_back({player_column, player_row, cell.column, cell.row});
    }
    for (int i = 0; i < sampled_searches_per_map; ++i) {
        // The start and target are drawn independently, so some searches may begin and end on the
        // same cell.
        const Cell from = open[random() % open.size()];
        const Cell to = open[random() % open.size()];
        result.searches.push_back({from.column, from.row, to.column, to.row});
    }
    return result;
}

std::vector<MapSearches> built_in_searches()
{
    // A fixed seed gives both finders exactly the same searches on every run.
    std::mt19937 random(50);
    std::vector<MapSearches> maps;
    for (int map = 0; map < morvane::kelm::level_count; ++map)
        maps.push_back(searches_on_map(map, random));
    return maps;
}

// A 24 x 24 maze of one-cell corridors with a walled-in pocket at (20, 20).
struct Maze {
    // '#' becomes 0x80 and '.' becomes 1. The 24 strings of 24 characters fill the cells row by
    // row.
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
        // Walls the 3 x 3 block around (20, 20), including cells that were open corridor before.
        for (int row = 19; row <= 21; ++row) {
            for (int column = 19; column <= 21; ++column)
                cells[column + 24 * row] = 0x80;
        }
        // Reopens the centre, index 20 + 24 * 20 = 500, so the pocket is one open cell whose eight
        // neighbours are all walls.
        cells[20 + 24 * 20] = 1;
    }
    PathGrid view() const { return PathGrid{cells.data(), 24, 24}; }
    std::vector<unsigned char> cells;
};

// Target in the pocket: nothing outside it can reach it.
constexpr Search target_enclosed = {0, 0, 20, 20};
// Start in the pocket: the target's whole region is explored in vain.
constexpr Search start_enclosed = {20, 20, 0, 0};
// Across the maze.
constexpr Search reachable = {0, 0, 23, 22};

using Finder = int (*)(const PathGrid&, int, int, int, int);

// The results are summed only so the calls cannot be optimised away; the sum is never checked.
int search_all(Finder find, const std::vector<MapSearches>& maps)
{
    int sum = 0;
    for (const MapSearches& map : maps) {
        const PathGrid grid = map.view();
        for (const Search& s : map.searches)
            sum += find(grid, s.from_column, s.from_row, s.to_column, s.to_row);
    }
    return sum;
}

template <Finder Find>
void run_built_in(benchmark::State& state)
{
    // The searches are built before timing starts, so each iteration runs only the searches
    // themselves.
    const std::vector<MapSearches> maps = built_in_searches();
    std::size_t count = 0;
    for (const MapSearches& map : maps)
        count += map.searches.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(search_all(Find, maps));
    // The total search count per iteration; dividing the iteration time by it gives the time of
    // one search.
    state.counters["searches"] = static_cast<double>(count);
}

template <Finder Find>
void run(benchmark::State& state, const Search& search)
{
    // The maze is built once per run, outside the timed loop.
    const Maze maze;
    const PathGrid grid = maze.view();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Find(grid, search.from_column, search.from_row, search.to_column, search.to_row));
    }
}

// The two finders measured: the fast one and the reference wave form. The shared Finder signature
// lets each benchmark body be written once as a template.
constexpr Finder fast = morvane::kelm::find_path_direction;
constexpr Finder wave = morvane::kelm::reference::find_path_direction;

void BM_Fast_BuiltInMaps(benchmark::State& state) { run_built_in<fast>(state); }
void BM_Wave_BuiltInMaps(benchmark::State& state) { run_built_in<wave>(state); }
void BM_Fast_TargetEnclosed(benchmark::State& state) { run<fast>(state, target_enclosed); }
void BM_Wave_TargetEnclosed(benchmark::State& state) { run<wave>(state, target_enclosed); }
void BM_Fast_StartEnclosed(benchmark::State& state) { run<fast>(state, start_enclosed); }
void BM_Wave_StartEnclosed(benchmark::State& state) { run<wave>(state, start_enclosed); }
void BM_Fast_Reachable(benchmark::State& state) { run<fast>(state, reachable); }
void BM_Wave_Reachable(benchmark::State& state) { run<wave>(state, reachable); }

BENCHMARK(BM_Fast_BuiltInMaps);
BENCHMARK(BM_Wave_BuiltInMaps);
BENCHMARK(BM_Fast_TargetEnclosed);
BENCHMARK(BM_Wave_TargetEnclosed);
BENCHMARK(BM_Fast_StartEnclosed);
BENCHMARK(BM_Wave_StartEnclosed);
BENCHMARK(BM_Fast_Reachable);
BENCHMARK(BM_Wave_Reachable);

}  // namespace
