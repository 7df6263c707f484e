// Prints built-in maps as text, one block per map, for reviewing their layouts.
//
//   print_map            every map
//   print_map 3 17 49    the maps named
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "game/maps.h"

namespace {

using namespace morvane::kelm;

// Builds text such as " ax2 bx1" from the map letters under cells whose monster code is nonzero,
// sorted by letter because std::map keeps its keys in order; the leading space fits the
// "monsters%s" format, hence " none".
std::string monsters_of(int map)
{
    std::map<char, int> counts;
    for (int row = 0; row < level_height(map); ++row) {
        for (int column = 0; column < level_width(map); ++column) {
            // Counts are keyed by the map's own character, so every cell carrying the same letter
            // adds to one total.
            if (level_monster_code(map, column, row) != 0)
                ++counts[level_maps[map][row][column]];
        }
    }
    std::string text;
    for (const auto& [letter, count] : counts)
        text += " " + std::string(1, letter) + "x" + std::to_string(count);
    return text.empty() ? " none" : text;
}

// Counts the cells whose level_cell_kind is 1.
int dots_of(int map)
{
    int dots = 0;
    for (int row = 0; row < level_height(map); ++row) {
        for (int column = 0; column < level_width(map); ++column)
            dots += level_cell_kind(map, column, row) == 1;
    }
    return dots;
}

void print_map(int map)
{
    std::printf("Map %d: %d x %d, start %d, %d, %d dot cells, wall sprite %d, monsters%s\n", map,
                level_width(map), level_height(map), level_start_x(map), level_start_y(map),
                dots_of(map), static_cast<int>(wall_sprites[map]), monsters_of(map).c_str());
    for (int row = 0; row < level_height(map); ++row)
        std::printf("  |%s|\n", level_maps[map][row]);
    std::printf("\n");
}

// A map number 0 to 49, or -1 for anything else.
int parse_map(const char* text)
{
    char* end = nullptr;
    const long map = std::strtol(text, &end, 10);
    // Rejects text with no digits, trailing characters such as "3x", and out-of-range numbers; a
    // value too large for long is clamped by strtol and then fails the upper bound.
    if (end == text || *end != '\0' || map < 0 || map >= level_count)
        return -1;
    return static_cast<int>(map);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 1) {
        for (int map = 0; map < level_count; ++map)
            print_map(map);
        return 0;
    }
    // Every argument is checked before any map is printed, so one bad argument prints nothing and
    // exits with 2.
    for (int i = 1; i < argc; ++i) {
        if (parse_map(argv[i]) < 0) {
            std::fprintf(stderr, "print_map: not a map number 0 to %d: '%s'\n", level_count - 1,
                         argv[i]);
            return 2;
        }
    }
    for (int i = 1; i < argc; ++i)
        print_map(parse_map(argv[i]));
    return 0;
}
