// The fifty built-in maps, kept as rows of text, and the queries that read
// them.
#pragma once

#include <cstdint>

namespace morvane::kelm {

constexpr int level_count = 50;
constexpr int max_level_rows = 32;

// One map: row strings of equal length from the first pointer up to the first
// null one (all 32 when none is null). A row may be shared by several maps.
// Letters: "#" wall, "." dot, "A" to "Z" a dot with a monster on it, "a" to "z"
// a monster on an empty cell, "@" the player's start, anything else empty.
using LevelMap = const char* [max_level_rows];

// The built-in maps, indexed by map number 0 to 49.
extern const LevelMap level_maps[level_count];
// The sprite drawn for every wall cell of each map.
extern const std::int32_t wall_sprites[level_count];

// Queries on a built-in map. map is 0 to 49 and column and row lie inside the
// map; none of them tests its arguments.
//
// Width: the length of row 0.
int level_width(int map);
// Height: the number of rows, at most 32.
int level_height(int map);
// Column and row of the first "@" in reading order; (0, 0) when there is none.
int level_start_x(int map);
int level_start_y(int map);
// 0x80 for a wall, 1 for a dot cell ("." or a capital letter), 0 otherwise.
unsigned char level_cell_kind(int map, int column, int row);
// 1 for "a" or "A" up to 26 for "z" or "Z"; 0 for any other character.
int level_monster_code(int map, int column, int row);

// The same queries on any map, for maps that are not built in. A map without
// rows has width 0.
int level_width(const LevelMap& map);
int level_height(const LevelMap& map);
int level_start_x(const LevelMap& map);
int level_start_y(const LevelMap& map);
unsigned char level_cell_kind(const LevelMap& map, int column, int row);
int level_monster_code(const LevelMap& map, int column, int row);

// The cell kind and monster code of one map letter.
unsigned char cell_kind_of(char letter);
int monster_code_of(char letter);

}  // namespace morvane::kelm
