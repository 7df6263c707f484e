// Tests of the image codec registry.
#include "util/image/image_codec.h"

#include "util/exception.h"
#include "util/image/bitmap_file.h"
#include "util/log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace morvane {
namespace {

// Collects the lines logged while it lives.
class captured_log : public logger {
public:
    void write_line(int level, const std::string& line) override {
        lines.emplace_back(level, line);
    }
    std::vector<std::pair<int, std::string>> lines;
};

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ImageCodec, RegisteredExtensions) {
    for (const char* extension : {"bmp", "bitmap", "w2k"})
        EXPECT_TRUE(has_image_codec(extension)) << extension;
    for (const char* extension : {"BMP", "Bitmap", "W2K", ".bmp", "png", ""})
        EXPECT_FALSE(has_image_codec(extension)) << extension;
    EXPECT_EQ(image_codecs().size(), 3u);
    EXPECT_EQ(image_codecs()["w2k"].encode, nullptr);
}

TEST(ImageCodec, RoundTripThroughTheBitmapFormat) {
    bitmap image(2, 3, 5, 4);
    image.pixels = {0x11223344, 0xFF000000, 0x00ABCDEF};
    captured_log log;
    const bitmap decoded = decode_image(encode_image(image, "bitmap"), "bitmap");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(decoded.x0, 0);
    EXPECT_EQ(decoded.y0, 0);
    EXPECT_EQ(decoded.width(), 3);
    EXPECT_EQ(decoded.height(), 1);
    EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(ImageCodec, BmpEncodesToNothingWithoutWarning) {
    captured_log log;
    EXPECT_EQ(encode_image(bitmap(0, 0, 2, 2), "bmp"), "");
    EXPECT_TRUE(log.lines.empty());
}

TEST(ImageCodec, MissingDirectionFallsBackToTheBitmapFormatWithAWarning) {
    const bitmap image(0, 0, 1, 1);
    captured_log log;
    EXPECT_EQ(encode_image(image, "w2k"), encode_bitmap(image));
    const bitmap decoded = decode_image(encode_bitmap(image), "png");
    EXPECT_EQ(decoded.pixels.size(), 1u);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, 2);
    EXPECT_TRUE(ends_with(log.lines[0].second, "] Unrecognized image file extension: 'w2k'.\n"))
        << log.lines[0].second;
    EXPECT_EQ(log.lines[1].first, 2);
    EXPECT_TRUE(ends_with(log.lines[1].second, "] Unrecognized image file extension: 'png'.\n"))
        << log.lines[1].second;
}

TEST(ImageCodec, CodecErrorsPassThrough) {
    EXPECT_THROW(decode_image("not a bitmap", "tga"), parse_error);
    EXPECT_THROW(decode_image("BA", "bmp"), parse_error);
    EXPECT_THROW(decode_image(std::string("w2k\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF", 16), "w2k"),
                 std::length_error);
}

}  // namespace
}  // namespace morvane
