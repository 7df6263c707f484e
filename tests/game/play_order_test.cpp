// The play order of the maps and the level numbers shown for them.
#include "game/play_order.h"

#include <gtest/gtest.h>

namespace morvane::kelm {
namespace {

TEST(PlayOrder, MapsFollowEachOtherAndHaveTheirLevelNumbers)
{
    EXPECT_EQ(next_map(1), 0);
    EXPECT_EQ(next_map(0), 2);
    for (int map = 2; map < 49; ++map)
        EXPECT_EQ(next_map(map), map + 1);
    EXPECT_EQ(next_map(49), 0);

    EXPECT_EQ(level_number(1), 1);
    EXPECT_EQ(level_number(0), 2);
    for (int map = 2; map < 50; ++map)
        EXPECT_EQ(level_number(map), map + 1);

    EXPECT_EQ(first_map_of_section(0), 1);
    EXPECT_EQ(first_map_of_section(1), 0);
    for (int start = 5; start < 50; start += 5)
        EXPECT_EQ(first_map_of_section(start), start);
}

}  // namespace
}  // namespace morvane::kelm
