// Awarding points.
#include "game/score.h"

#include "game/config.h"
#include "game/demo.h"
#include "game/maps.h"
#include "game/play_state.h"
#include "game/sound.h"

namespace morvane::kelm {

void add_score(int points)
{
    const int old = score;
    score = old + points;
    const int thousands = score / 1000 - old / 1000;
    if (thousands > 0) {
        lives += thousands;
        play_sound(sound_extra_life);
    }
    // A demo replays someone's game; it must not count as play on this map.
    // A map index from a damaged demo file has no statistics to add to.
    if (!demo_playing() && current_map >= 0 && current_map < level_count)
        add_to_statistic(level_stats[current_map].points, points);
}

}  // namespace morvane::kelm
