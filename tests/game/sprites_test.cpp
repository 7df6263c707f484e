// The sprite file reader and the sprite table: pixel conversion, the colour
// key, empty, short and damaged files.
#include "game/sprites.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/game/media_fixtures.h"
#include "tests/game/surface.h"

namespace morvane::kelm {
namespace {

using testing::Surface;
using testing::TempWorkDir;
using testing::TestImage;
using testing::image_bytes;
using testing::plain_image;

// Closes the file when its File owner goes out of scope, also when an ASSERT returns early;
// std::unique_ptr calls this only for a non-null pointer.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A file holding bytes, open for reading.
File open_bytes(const TempWorkDir& dir, const std::string& bytes)
{
    // Every call writes the same "image" path, so a test that opens several buffers in turn
    // overwrites the previous one.
    const std::string path = (dir.path() / "image").string();
    test_support::write_file(path, bytes);
    return File(std::fopen(path.c_str(), "rb"));
}

// The pitch is in bytes, so dividing by 4 gives the row stride in 32-bit pixels; this only fits
// surfaces with 4 bytes per pixel.
std::uint32_t pixel_at(const SDL_Surface* s, int x, int y)
{
    return static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
}

TEST(ReadSprite, ConvertsEveryPixelAndKeysTheTransparentOnes)
{
    const TempWorkDir dir;
    // Each 5-bit channel is shifted left by 3 to reach 8 bits: 0x7FFF gives 31 << 3 = 0xF8 in each
    // channel, 0x7C00 gives red 0xF8, 0x03E0 gives green 0xF8, and 0x8001 gives blue 1 << 3 = 8.
    const TestImage image{3, 2, {0x8000, 0x8001, 0x7FFF, 0x0000, 0x7C00, 0x03E0}};
    // The trailing "tail" bytes are not part of the image, so the reader must stop after its own
    // pixels and leave them unread.
    const File file = open_bytes(dir, image_bytes(image) + "tail");
    const Surface s(read_sprite(file.get()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 3);
    EXPECT_EQ(s->h, 2);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(pixel_at(s.get(), 0, 0), 0xFFFF00FFu);  // transparent, stored as magenta
    EXPECT_EQ(pixel_at(s.get(), 1, 0), 0xFF000008u);  // bit 15 ignored: blue 8
    EXPECT_EQ(pixel_at(s.get(), 2, 0), 0xFFF8F8F8u);
    EXPECT_EQ(pixel_at(s.get(), 0, 1), 0xFF000000u);
    EXPECT_EQ(pixel_at(s.get(), 1, 1), 0xFFF80000u);
    EXPECT_EQ(pixel_at(s.get(), 2, 1), 0xFF00F800u);
    Uint32 key = 0;
    ASSERT_EQ(SDL_GetColorKey(s.get(), &key), 0);
    EXPECT_EQ(key, 0xFFFF00FFu);
    // 16 header bytes plus 3 x 2 pixels of 2 bytes each.
    EXPECT_EQ(std::ftell(file.get()), 16 + 12);
}

TEST(ReadSprite, LeavesAnImageWithoutTransparentPixelsUnkeyed)
{
    const TempWorkDir dir;
    const File file = open_bytes(dir, image_bytes(plain_image(2, 2, 0x1234)));
    const Surface s(read_sprite(file.get()));
    ASSERT_NE(s, nullptr);
    Uint32 key = 0;
    // SDL_GetColorKey answers nonzero when the surface has no colour key.
    EXPECT_NE(SDL_GetColorKey(s.get(), &key), 0);
}

TEST(ReadSprite, ReadsEmptyImagesWithoutPixelBytes)
{
    const TempWorkDir dir;
    // The zero-width and zero-height headers carry no pixel bytes, so the 1 x 1 image starts right
    // after them and reads back correctly only if neither read consumed any pixel bytes.
    const File file = open_bytes(dir, image_bytes(plain_image(0, 5, 0)) +
                                          image_bytes(plain_image(7, 0, 0)) +
                                          image_bytes(plain_image(1, 1, 0x7FFF)));
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{7, 0}}) {
        const Surface s(read_sprite(file.get()));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, w);
        EXPECT_EQ(s->h, h);
    }
    const Surface last(read_sprite(file.get()));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(pixel_at(last.get(), 0, 0), 0xFFF8F8F8u);
}

TEST(ReadSprite, AnswersNullForImagesTheFileDoesNotHoldWhole)
{
    const TempWorkDir dir;
    const std::string whole = image_bytes(plain_image(4, 4, 0x1111));
    // Cut in the header, cut in the pixels, and a header claiming 65535 x 65535
    // pixels that the file does not have.
    std::string huge = whole.substr(0, 12) + "\xFF\xFF\xFF\xFF" + whole.substr(16);
    // In every case the reader must answer null and also leave the file position at the end. In
    // the huge case the header asks for 65535 x 65535 x 2 bytes while only 32 pixel bytes follow.
    for (const std::string& bytes : {whole.substr(0, 10), whole.substr(0, whole.size() - 1), huge}) {
        const File file = open_bytes(dir, bytes);
        EXPECT_EQ(read_sprite(file.get()), nullptr);
        EXPECT_EQ(std::fgetc(file.get()), EOF);
    }
}

class SpriteTable : public ::testing::Test {
protected:
    // The sprite table is global state, so each test frees it to leave every slot empty for the
    // next.
    void TearDown() override { free_sprites(); }
    TempWorkDir dir_;
};

TEST_F(SpriteTable, LoadsAll134Images)
{
    dir_.write_sprites(testing::full_sprite_file());
    ASSERT_TRUE(load_sprites());
    for (int n = 0; n < sprite_count; ++n) {
        ASSERT_NE(sprite(n), nullptr) << n;
        // Only the font is 256 x 256 in full_sprite_file; every other image is 48 x 48.
        const int size = n == font_sprite ? 256 : 48;
        EXPECT_EQ(sprite_width(n), size);
        EXPECT_EQ(sprite_height(n), size);
    }
    // Kept in the frame's layout, copied keyed and unblended: 134 is green 4,
    // blue 6; the font's glyph corners are transparent.
    EXPECT_EQ(sprite(133)->format->format, SDL_PIXELFORMAT_ABGR8888);
    // Value 134 has green 134 >> 5 = 4 and blue 6. Shifted left by 3, these give 0x20 and 0x30,
    // and ABGR8888 packs them as 0xFF302000.
    EXPECT_EQ(pixel_at(sprite(133), 0, 0), 0xFF302000u);
    EXPECT_EQ(pixel_at(sprite(font_sprite), 15, 15), 0xFFFF00FFu);
    for (const int n : {133, font_sprite}) {
        Uint32 key = 0;
        EXPECT_EQ(SDL_GetColorKey(sprite(n), &key), 0) << n;
        EXPECT_EQ(key, 0xFFFF00FFu) << n;
        // Starts at BLEND so the check fails if the getter leaves it untouched.
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetSurfaceBlendMode(sprite(n), &mode);
        EXPECT_EQ(mode, SDL_BLENDMODE_NONE) << n;
    }
    free_sprites();
    // After free_sprites, lookups answer null again.
    EXPECT_EQ(sprite(0), nullptr);
}

TEST_F(SpriteTable, WithoutTheFileTheTableIsEmpty)
{
    dir_.write_sprites(testing::full_sprite_file());
    ASSERT_TRUE(load_sprites());
    // A reload without the file must clear the images of the earlier load, not keep them.
    std::filesystem::remove(dir_.path() / "data/kelm/graphics");
    EXPECT_FALSE(load_sprites());
    for (int n = 0; n < sprite_count; ++n)
        EXPECT_EQ(sprite(n), nullptr);
    // A missing sprite reports a size of 0.
    EXPECT_EQ(sprite_width(120), 0);
    EXPECT_EQ(sprite_height(120), 0);
}

TEST_F(SpriteTable, AShortFileFillsTheImagesItHoldsWhole)
{
    const std::string whole = testing::full_sprite_file();
    const std::string one = image_bytes(plain_image(48, 48, 1));
    // Images 0 and 1 whole, then the font cut short.
    dir_.write_sprites(whole.substr(0, 2 * one.size() + 1000));
    ASSERT_TRUE(load_sprites());
    EXPECT_NE(sprite(0), nullptr);
    EXPECT_NE(sprite(1), nullptr);
    for (int n = 2; n < sprite_count; ++n)
        EXPECT_EQ(sprite(n), nullptr) << n;
}

TEST_F(SpriteTable, NumbersOutsideTheTableAreMissing)
{
    dir_.write_sprites(testing::full_sprite_file());
    ASSERT_TRUE(load_sprites());
    // -1 and sprite_count are the first numbers just outside 0 to sprite_count - 1.
    EXPECT_EQ(sprite(-1), nullptr);
    EXPECT_EQ(sprite(sprite_count), nullptr);
    EXPECT_EQ(sprite_width(sprite_count), 0);
}

}  // namespace
}  // namespace morvane::kelm
