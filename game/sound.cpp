// The game's sound effects and its empty music slot.
#include "game/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace morvane::kelm {

const char* const sound_names[sound_count] = {
    "blink.wav", "crystal.wav", "ghost.wav", "boomx1.wav", "bang.wav", "fanfar1.wav",
};

namespace {

Mix_Chunk* sound_chunks[sound_count] = {};
// No music is ever loaded; the slot and its fades are kept so start-up and
// shutdown read as the game's design has them.
Mix_Music* music = nullptr;
bool audio_open = false;

}  // namespace

bool load_sounds()
{
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 2048) < 0) {
        std::fprintf(stderr, "Error initializing sound system: %s\n", SDL_GetError());
        return false;
    }
    audio_open = true;
    for (int effect = 0; effect < sound_count; ++effect) {
        const std::string path = std::string("data/kelm/sounds/") + sound_names[effect];
        SDL_RWops* const stream = SDL_RWFromFile(path.c_str(), "rb");
        if (!stream) {
            // The media layer's text names the file but not why it could not
            // be opened, and the mixer's would only say it got no stream.
            const int open_error = errno;
            std::fprintf(stderr, "Error loading sound '%s': %s: %s\n", sound_names[effect],
                         path.c_str(), std::strerror(open_error));
            return false;
        }
        sound_chunks[effect] = Mix_LoadWAV_RW(stream, 1);
        if (!sound_chunks[effect]) {
            std::fprintf(stderr, "Error loading sound '%s': %s\n", sound_names[effect],
                         SDL_GetError());
            return false;
        }
    }
    return true;
}

void free_sounds()
{
    for (Mix_Chunk*& chunk : sound_chunks) {
        if (chunk)
            Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    if (music)
        Mix_FreeMusic(music);
    music = nullptr;
    if (audio_open)
        Mix_CloseAudio();
    audio_open = false;
}

void play_sound(int effect)
{
    if (!sound_loaded(effect))
        return;
    Mix_PlayChannelTimed(-1, sound_chunks[effect], 0, -1);
}

void fade_in_music(int index)
{
    if (index != 0 || !music)
        return;
    Mix_FadeInMusic(music, 0, 100);
}

void fade_out_music()
{
    Mix_FadeOutMusic(100);
}

bool sound_loaded(int effect)
{
    return effect >= 0 && effect < sound_count && sound_chunks[effect];
}

bool audio_is_open()
{
    return audio_open;
}

}  // namespace morvane::kelm
