// Small stand-ins for the game's data files, written into a temporary working
// directory: sprite files of the game's format and short WAV sounds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/byte_strings.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace morvane::kelm::testing {

struct TestImage {
    int width;
    int height;
    std::vector<std::uint16_t> pixels;  // rows top to bottom, 5-5-5 values
};

// A width x height image whose every pixel is value.
inline TestImage plain_image(int width, int height, std::uint16_t value)
{
    return TestImage{width, height, std::vector<std::uint16_t>(std::size_t(width) * height, value)};
}

// The bytes of one image as the sprite file holds it: 12 unread header bytes,
// big-endian width and height, little-endian pixels.
inline std::string image_bytes(const TestImage& image)
{
    std::string bytes(12, '\x5A');
    bytes += char(image.width >> 8);
    bytes += char(image.width & 0xFF);
    bytes += char(image.height >> 8);
    bytes += char(image.height & 0xFF);
    for (const std::uint16_t v : image.pixels) {
        bytes += char(v & 0xFF);
        bytes += char(v >> 8);
    }
    return bytes;
}

// The 5-5-5 value that marks glyph c of the test font: distinct for each glyph.
inline std::uint16_t glyph_value(int c)
{
    return static_cast<std::uint16_t>(c * 97 % 0x7FFF + 1);
}

// A 256 x 256 font whose glyph squares are each filled with glyph_value (c),
// except the bottom-right pixel of every glyph, which is transparent.
inline TestImage test_font()
{
    TestImage font{256, 256, std::vector<std::uint16_t>(256 * 256)};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool corner = x % 16 == 15 && y % 16 == 15;
            font.pixels[y * 256 + x] = corner ? 0x8000 : glyph_value(y / 16 * 16 + x / 16);
        }
    }
    return font;
}

// A full table of 134 images: 2 is test_font (), every other image n is a
// side x side square of the value n + 1. Fuzz targets take small squares, so
// that every drawing call still runs without the pixel work of full pictures.
inline std::string full_sprite_file(int side = 48)
{
    std::string bytes;
    for (int n = 0; n < 134; ++n)
        bytes += image_bytes(n == 2 ? test_font() : plain_image(side, side, std::uint16_t(n + 1)));
    return bytes;
}

// A mono 16-bit PCM WAV file of a short tone.
inline std::string wav_bytes(int samples = 441)
{
    using test_support::le16;
    using test_support::le32;
    std::string data;
    for (int i = 0; i < samples; ++i)
        data += le16(std::uint16_t(i % 50 < 25 ? 4000 : -4000));
    std::string fmt = le16(1) + le16(1) + le32(22050) + le32(44100) + le16(2) + le16(16);
    std::string body = "WAVE" + std::string("fmt ") + le32(16) + fmt + "data" +
                       le32(std::uint32_t(data.size())) + data;
    return "RIFF" + le32(std::uint32_t(body.size())) + body;
}

// A fresh temporary directory made the working directory, holding
// "data/kelm/sounds/"; the previous working directory comes back and the
// directory is removed when it goes.
class TempWorkDir {
public:
    TempWorkDir() : previous_(std::filesystem::current_path())
    {
        std::filesystem::create_directories(dir_.path() / "data/kelm/sounds");
        std::filesystem::current_path(dir_.path());
    }
    ~TempWorkDir() { std::filesystem::current_path(previous_); }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }

    void write_sprites(const std::string& bytes) const
    {
        test_support::write_file(dir_.path() / "data/kelm/graphics", bytes);
    }

    // Writes the six sound files, except the one named skip.
    void write_sounds(const std::string& skip = "") const
    {
        for (const char* name : {"blink.wav", "crystal.wav", "ghost.wav", "boomx1.wav", "bang.wav",
                                 "fanfar1.wav"}) {
            if (name != skip)
                test_support::write_file(dir_.path() / "data/kelm/sounds" / name, wav_bytes());
        }
    }

private:
    test_support::temp_dir dir_;
    std::filesystem::path previous_;
};

}  // namespace morvane::kelm::testing
