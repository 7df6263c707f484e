// Demo files: recording the opening of every game into the preference
// directory, and replaying the shipped demos behind the title screen.
#pragma once

#include <string>

#include "game/canvas.h"

namespace morvane::kelm {

// Path of recording number: the preference directory followed by
// "/demo<number>"; empty when the media layer names no preference directory.
std::string demo_recording_path(int number);

// Closes any open demo, then creates recording number (or empties it) and
// writes start_map as 4 bytes, lowest first. Only a regular file, or a link to
// one, is recorded into, and the open never waits. False, with nothing
// recorded, when there is no preference directory, and when the file cannot
// be opened or is no regular file: then it writes
// "Error recording demo file '%s': %s\n" with the path and the reason to the
// standard error stream.
bool start_demo_recording(int number, int start_map);

// Closes any open demo, then opens "data/kelm/demo<number>" under the working
// directory, reads its start map, sets score and lives to 0, builds that map's
// grid and spawns the level from the demo's bytes. False, leaving no demo
// level at all, when the file cannot be opened or its start map is not one of
// the 50 maps.
bool start_demo_playback(int number);

// True when no demo plays, or its level is cleared or its life lost.
bool demo_finished();

// One game step of the demo in play; nothing when none plays, so the title
// loop's events are never read as a game's.
void demo_tick();

// The game view of the demo's level; a black screen when the last playback
// failed to start, as there is then no demo level to show.
void draw_demo(Canvas& canvas);

}  // namespace morvane::kelm
