// The generated sound effects: six short, audible RIFF/WAV files of 16-bit samples at 22050 Hz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/file_contents.h"

namespace {

using morvane::test_support::read_file;

// Reads `bytes` bytes at `at` as a little-endian unsigned number, building from the highest byte
// down; bytes 0x10 0x00 give 16. The caller keeps at + bytes within the string.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    // The cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the value.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

TEST(SoundData, EveryEffectIsAShortAudibleWaveAt22050HzIn16Bits) {
    const struct {
        const char* name;
        double shortest, longest;  // seconds
    } effects[] = {{"blink.wav", 0.02, 0.3}, {"crystal.wav", 0.3, 2},   {"ghost.wav", 0.3, 2},
                   {"boomx1.wav", 0.2, 2},  {"bang.wav", 0.5, 3},      {"fanfar1.wav", 2, 6}};
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.name);
        const std::string b = read_file(std::string("data/kelm/sounds/") + effect.name);
        // 44 bytes is the 12-byte RIFF header, the 24-byte format chunk and the 8-byte data chunk
        // header.
        ASSERT_GE(b.size(), 44u) << "missing or cut short";
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        // The RIFF size leaves out the tag and the size field itself, 8 bytes in all.
        EXPECT_EQ(le(b, 4, 4), b.size() - 8);
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le(b, 16, 4), 16u);      // format chunk size
        EXPECT_EQ(le(b, 20, 2), 1u);       // PCM
        const std::uint32_t channels = le(b, 22, 2);
        EXPECT_TRUE(channels == 1 || channels == 2);
        EXPECT_EQ(le(b, 24, 4), 22050u);
        EXPECT_EQ(le(b, 28, 4), 22050u * 2 * channels);  // bytes per second
        EXPECT_EQ(le(b, 32, 2), 2 * channels);           // bytes per frame
        EXPECT_EQ(le(b, 34, 2), 16u);
        EXPECT_EQ(b.substr(36, 4), "data");
        const std::uint32_t data = le(b, 40, 4);
        // The data chunk must run exactly to the end of the file.
        ASSERT_EQ(data, b.size() - 44);
        // Duration is the data bytes divided by 2 bytes a sample, times the channel count, times
        // 22050.
        const double seconds = data / (2.0 * channels * 22050);
        EXPECT_GE(seconds, effect.shortest);
        EXPECT_LE(seconds, effect.longest);
        int peak = 0;
        // Every 16-bit sample of every channel counts toward the peak. at + 1 < size stops before
        // a lone trailing byte.
        for (std::size_t at = 44; at + 1 < b.size(); at += 2)
            peak = std::max(peak, std::abs(int(std::int16_t(le(b, at, 2)))));
        EXPECT_GT(peak, 8000) << "too quiet to hear";
        EXPECT_LT(peak, 32767) << "clipped";
    }
}

}  // namespace
