// A whole game: the maps played one after another, the level bonus and the
// box after the last map.
#pragma once

namespace morvane::kelm {

// A life was lost since the current map began; decides the level bonus. The
// game loop's own, written and read only here.
extern bool life_lost_on_level;

// Plays one game from start index start and returns when it is over, after
// the high-score screen. Requires the media layer and a frame surface. Every
// game is recorded as demo 0 in the preference directory up to its first
// cleared map or lost life.
void play_game(int start);

// Awards the level bonus and shows it over the game view until a key other
// than an arrow is pressed or a controller button released.
void level_complete_screen();
// Plays the fanfare and shows the congratulations box until dismissed like
// the bonus box.
void game_won_screen();

}  // namespace morvane::kelm
