// Score and spare lives of the current game, and the one way points are awarded.
#pragma once

namespace morvane::kelm {

// Points of the current game; set to 0 when a game or a demo starts.
extern int score;
// Spare lives: 5 at the start of a game, 0 in a demo. A lost life with none
// left ends the game.
extern int lives;

// Adds points (positive) to the score. Each multiple of 1000 crossed grants a
// spare life; the extra-life sound plays once however many were crossed.
// Unless a demo plays, the points also go to the current map's statistics
// (when current_map is a map, 0 to 49).
void add_score(int points);

}  // namespace morvane::kelm
