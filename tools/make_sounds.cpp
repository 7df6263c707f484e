// Synthesises the game's six sound effects and writes them as WAV files (22050 Hz, 16-bit, mono).
//   make_sounds OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/bin_istream.h"
#include "util/image/riff_writer.h"
#include "util/qstring.h"

namespace {

constexpr int rate = 22050;
const double pi = std::acos(-1.0);
const double tau = 2 * pi;

using Samples = std::vector<double>;

// Adds `voice` (a function of the time since its start) from `start` seconds on for `length` seconds.
void add(Samples& out, double start, double length, const std::function<double(double)>& voice) {
    const std::size_t first = std::size_t(start * rate), count = std::size_t(length * rate);
    if (out.size() < first + count) out.resize(first + count, 0.0);
    for (std::size_t i = 0; i < count; ++i) out[first + i] += voice(double(i) / rate);
}

// An attack, then an exponential decay with the given time constant.
double pluck(double t, double attack, double decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// A note that rises quickly, holds and fades at its end.
double held(double t, double length, double attack = 0.02, double release = 0.08) {
    if (t < attack) return t / attack;
    if (t > length - release) return std::max(0.0, (length - t) / release);
    return 1;
}

double note(int semitones_from_a4) { return 440 * std::pow(2.0, semitones_from_a4 / 12.0); }

// A brassy tone: a few harmonics of a sawtooth, brighter as the note swells.
double brass(double phase, double brightness) {
    double v = 0;
    for (int h = 1; h <= 8; ++h) v += std::sin(h * phase) / h * std::pow(brightness, h - 1);
    return v * 0.6;
}

struct Noise {
    std::uint32_t state = 0x1234567u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 23) - 1;
    }
};

// Scales to peak at `peak`, with a short fade at both ends so no sound starts or stops with a click.
void finish(Samples& s, double peak) {
    double top = 0;
    for (double v : s) top = std::max(top, std::abs(v));
    if (top == 0) return;
    const std::size_t fade = std::min<std::size_t>(s.size() / 2, 64);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double v = s[i] * peak / top;
        if (i < fade) v *= double(i) / fade;
        if (s.size() - i <= fade) v *= double(s.size() - i - 1) / fade;
        s[i] = v;
    }
}

// The dot: a short, soft, rising pop.
Samples dot_pop() {
    Samples s;
    double phase = 0;
    add(s, 0, 0.07, [&](double t) {
        phase += tau * (700 + 9000 * t) / rate;
        return std::sin(phase) * pluck(t, 0.003, 0.018);
    });
    finish(s, 0.45);
    return s;
}

// The extra life: a bell arpeggio climbing a major chord.
Samples chime() {
    Samples s;
    const int notes[] = {15, 19, 22, 27};  // C6, E6, G6, C7
    for (int i = 0; i < 4; ++i) {
        const double f = note(notes[i]);
        const double length = 1.0 - i * 0.08;
        add(s, i * 0.08, length, [f, length](double t) {
            // Bell partials decay faster the higher they are.
            const double ring = std::sin(tau * f * t) * pluck(t, 0.002, 0.35) +
                                0.4 * std::sin(tau * f * 2.76 * t) * pluck(t, 0.002, 0.12) +
                                0.2 * std::sin(tau * f * 5.4 * t) * pluck(t, 0.002, 0.05);
            return ring * held(t, length, 0.001, 0.25);
        });
    }
    finish(s, 0.7);
    return s;
}

// The power star: a wobbling sweep upwards that ends in a shimmer.
Samples power_up() {
    Samples s;
    double phase = 0;
    const double length = 0.75;
    add(s, 0, length, [&](double t) {
        const double f = 180 * std::pow(8.0, t / 0.6) * (1 + 0.04 * std::sin(tau * 18 * t));
        phase += tau * std::min(f, 1400.0) / rate;
        const double tone = std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.15 * std::sin(5 * phase);
        return tone * held(t, length, 0.02, 0.2);
    });
    finish(s, 0.6);
    return s;
}

// A monster destroyed: a burst of noise over a falling thump.
Samples explosion() {
    Samples s;
    Noise noise;
    double low = 0, phase = 0;
    add(s, 0, 0.6, [&](double t) {
        // The filter closes as the blast dies away.
        const double k = 0.5 * std::exp(-t / 0.15) + 0.05;
        low += k * (noise.next() - low);
        phase += tau * (120 * std::exp(-t / 0.2) + 40) / rate;
        return (1.6 * low + 0.8 * std::sin(phase)) * pluck(t, 0.004, 0.16);
    });
    finish(s, 0.85);
    return s;
}

// The player caught: a sad wail that slides down and breaks up.
Samples death() {
    Samples s;
    Noise noise;
    double phase = 0;
    const double length = 1.1;
    add(s, 0, length, [&](double t) {
        const double f = 660 * std::pow(0.12, t / length) * (1 + 0.06 * std::sin(tau * 9 * t));
        phase += tau * f / rate;
        const double square = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
        const double crackle = t > 0.7 ? 0.5 * noise.next() * (t - 0.7) : 0;
        return (square + crackle) * held(t, length, 0.01, 0.3);
    });
    finish(s, 0.7);
    return s;
}

// The game won: a fanfare of brass in two voices, about three seconds.
Samples fanfare() {
    struct Note {
        double start, length;
        int pitch;  // semitones from A4
    };
    // G4 G4 G4 C5, then E5 G5 and a long C6 over a rising bass line.
    const Note tune[] = {{0.00, 0.14, -2}, {0.16, 0.14, -2}, {0.32, 0.14, -2}, {0.48, 0.45, 3},  {0.96, 0.22, 7},
                         {1.20, 0.22, 10}, {1.44, 0.20, 7},  {1.66, 0.30, 10}, {2.00, 1.10, 15}};
    const Note bass[] = {{0.00, 0.46, -14}, {0.48, 0.46, -9}, {0.96, 0.46, -5}, {1.44, 0.50, -2}, {2.00, 1.10, -9}};
    Samples s;
    const auto play = [&s](const Note& n, double loudness) {
        const double f = note(n.pitch);
        double phase = 0;
        add(s, n.start, n.length, [=](double t) mutable {
            const double swell = std::min(1.0, t / 0.06);
            // Vibrato creeps in on held notes.
            const double depth = 0.006 * std::clamp((t - 0.2) / 0.2, 0.0, 1.0);
            phase += tau * f * (1 + depth * std::sin(tau * 5.5 * t)) / rate;
            return loudness * brass(phase, 0.35 + 0.4 * swell) * held(t, n.length, 0.03, 0.07);
        });
    };
    for (const Note& n : tune) play(n, 1.0);
    for (const Note& n : bass) play(n, 0.55);
    // A cymbal shimmer under the last chord.
    Noise noise;
    double high = 0, last = 0;
    add(s, 2.0, 1.1, [&](double t) {
        const double v = noise.next();
        high = 0.7 * (high + v - last);
        last = v;
        return 0.25 * high * pluck(t, 0.005, 0.4);
    });
    finish(s, 0.75);
    return s;
}

void write_wav(const std::string& path, const Samples& samples) {
    using morvane::bin_write;
    using morvane::qstring;
    morvane::riff_writer riff(qstring("WAVE"));
    std::ostream& format = *riff.begin_chunk(qstring("fmt ")).stream;
    bin_write(format, std::uint16_t{1});  // PCM
    bin_write(format, std::uint16_t{1});  // mono
    bin_write(format, std::uint32_t{rate});
    bin_write(format, std::uint32_t{rate * 2});  // bytes a second
    bin_write(format, std::uint16_t{2});         // bytes a sample
    bin_write(format, std::uint16_t{16});        // bits a sample
    riff.end_chunk();
    std::ostream& data = *riff.begin_chunk(qstring("data")).stream;
    for (double v : samples) bin_write(data, std::int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    riff.end_chunk();
    riff.end_chunk();
    const std::string bytes = riff.bytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::pair<const char*, Samples (*)()> sounds[] = {{"blink.wav", dot_pop},  {"crystal.wav", chime},
                                                            {"ghost.wav", power_up}, {"boomx1.wav", explosion},
                                                            {"bang.wav", death},     {"fanfar1.wav", fanfare}};
    try {
        for (const auto& [name, make] : sounds) write_wav(dir + "/" + name, make());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
