// The demo byte stream: the open demo file, its byte reading and writing, and
// recorded_random, the one way a level draws a random value.
#include "game/demo.h"

#include <cstdlib>

namespace morvane::kelm {

namespace {

bool demo_recording = false;
bool demo_playback = false;
std::FILE* demo_file = nullptr;

}  // namespace

int random_direction_rule(int r)
{
    return r & 3;
}

int random_vertical_rule(int r)
{
    return (r & 1) ? 0 : 2;
}

int random_horizontal_rule(int r)
{
    return (r & 1) ? 1 : 3;
}

void begin_demo_recording(std::FILE* file)
{
    stop_demo_playback();
    stop_demo_recording();
    if (!file)
        return;
    demo_file = file;
    demo_recording = true;
}

void begin_demo_playback(std::FILE* file)
{
    stop_demo_playback();
    stop_demo_recording();
    if (!file)
        return;
    demo_file = file;
    demo_playback = true;
}

void stop_demo_recording()
{
    if (!demo_recording)
        return;
    std::fclose(demo_file);
    demo_file = nullptr;
    demo_recording = false;
}

void stop_demo_playback()
{
    if (!demo_playback)
        return;
    std::fclose(demo_file);
    demo_file = nullptr;
    demo_playback = false;
}

bool demo_recording_active()
{
    return demo_recording;
}

bool demo_playing()
{
    return demo_playback;
}

void demo_write_byte(int value)
{
    if (!demo_recording)
        return;
    std::fputc(value & 0xFF, demo_file);
}

int demo_read_byte()
{
    if (!demo_playback)
        return 0;
    const int c = std::getc(demo_file);
    if (c != EOF)
        return c;
    // The rest of the level takes its decisions from rand again.
    stop_demo_playback();
    return 0;
}

int recorded_random(RandomRule rule)
{
    if (demo_playing())
        return demo_read_byte();
    const int value = rule(std::rand());
    demo_write_byte(value);
    return value;
}

}  // namespace morvane::kelm
