// The play order of the maps.
#include "game/play_order.h"

#include "game/maps.h"

namespace morvane::kelm {

// Maps 0 and 1 swap places at the front of the play order. Every other map keeps its index, so the
// level number and the next map are both map + 1, with a wrap to 0 after 49.
int level_number(int map)
{
    if (map == 1)
        return 1;
    if (map == 0)
        return 2;
    return map + 1;
}

int first_map_of_section(int start)
{
    if (start == 0)
        return 1;
    if (start == 1)
        return 0;
    return start;
}

int next_map(int map)
{
    if (map == 1)
        return 0;
    if (map == 0)
        return 2;
    return map + 1 < level_count ? map + 1 : 0;
}

}  // namespace morvane::kelm
