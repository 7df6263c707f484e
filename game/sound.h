// The game's six sound effects, played through the mixer, and the music slot
// that never holds music.
#pragma once

namespace morvane::kelm {

// Effect numbers, in the order of their files under "data/kelm/sounds/".
enum SoundEffect {
    sound_dot = 0,          // "blink.wav": the player eats a dot
    sound_extra_life = 1,   // "crystal.wav": points cross a multiple of 1000
    sound_power = 2,        // "ghost.wav": the player takes the power star
    sound_monster_hit = 3,  // "boomx1.wav": the powered player destroys a monster
    sound_player_hit = 4,   // "bang.wav": a monster kills the player
    sound_fanfare = 5,      // "fanfar1.wav": the last map is cleared
};
constexpr int sound_count = 6;

// File names of the effects, by effect number.
extern const char* const sound_names[sound_count];

// Opens the audio device (22050 Hz, signed 16-bit little-endian, stereo,
// 2048-sample chunks) and loads the six effects from "data/kelm/sounds/"
// relative to the current working directory. On the first failure writes
// "Error initializing sound system: %s\n" or "Error loading sound '%s': %s\n"
// to the standard error stream and answers false; what was loaded stays until
// free_sounds. For a file that cannot be opened the reason is the path tried
// and the operating system's reason ("data/kelm/sounds/bang.wav: No such file
// or directory"), otherwise the mixer's.
bool load_sounds();

// Frees every loaded effect and the music and closes the audio device if open.
// Safe to call at any time, also after a failed load_sounds.
void free_sounds();

// Plays the effect once on the first free mixer channel; nothing when it is
// not loaded or every channel is busy.
void play_sound(int effect);

// Fades in music number index when it is loaded (it never is, so nothing plays).
void fade_in_music(int index);
// Fades out any music over 100 ms.
void fade_out_music();

// Whether the effect is loaded / the audio device is open.
bool sound_loaded(int effect);
bool audio_is_open();

}  // namespace morvane::kelm
