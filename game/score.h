// The one way points are awarded, with the extra lives they bring. The score
// and lives themselves are kept with the shared state of the game in play.
#pragma once

namespace morvane::kelm {

// Adds points (positive) to the score. Each multiple of 1000 crossed grants a
// spare life; the extra-life sound plays once however many were crossed.
// Unless a demo plays, the points also go to the current map's statistics
// (when current_map is a map, 0 to 49).
void add_score(int points);

}  // namespace morvane::kelm
