// The demo byte stream: the open demo file, its byte reading and writing, and
// recorded_random, the one way a level draws a random value.
#pragma once

#include <cstdio>

namespace morvane::kelm {

// A rule turns one rand() value into a decision.
using RandomRule = int (*)(int r);

// r & 3: a monster's start direction and the wanderers' choices.
int random_direction_rule(int r);
// (r & 1) ? 0 : 2: up or down, for an NSSlider.
int random_vertical_rule(int r);
// (r & 1) ? 1 : 3: right or left, for an EWSlider.
int random_horizontal_rule(int r);

// Makes file the open recording, after closing any playback or recording.
// Takes ownership: the file is closed by stop_demo_recording. A null file
// leaves nothing open. Close the previous demo (stop_demo_recording,
// stop_demo_playback) before opening the new file: an old recording of the
// same name would otherwise be flushed into the file just truncated.
void begin_demo_recording(std::FILE* file);

// Makes file the open playback, after closing any playback or recording.
// Takes ownership: the file is closed at its end or by stop_demo_playback.
// A null file leaves nothing open.
void begin_demo_playback(std::FILE* file);

// Closes the recording, if one is open.
void stop_demo_recording();

// Closes the playback, if one is open.
void stop_demo_playback();

// True while a demo is being written.
bool demo_recording_active();

// True while a demo is being played.
bool demo_playing();

// While recording, appends value & 0xFF; otherwise does nothing. A failed
// write is not reported.
void demo_write_byte(int value);

// The next byte of the playback, 0 to 255. At the end of the file the
// playback is closed and the answer is 0; with no playback the answer is 0.
int demo_read_byte();

// While a demo plays, the next demo byte unchanged (0 to 255, no rand call).
// Otherwise rule(rand()), whose low byte is appended while recording.
int recorded_random(RandomRule rule);

}  // namespace morvane::kelm
