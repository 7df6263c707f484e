// Tests of the image codec registry.
#include "util/image/image_codec.h"

#include "tests/support/log_capture.h"
#include "util/exception.h"
#include "util/image/bitmap_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

TEST(ImageCodec, RegisteredExtensions) {
    // Lookup is by the exact lower-case name without a leading dot; any other case, a dot or the
    // empty string is not found.
    for (const char* extension : {"bmp", "bitmap", "w2k"})
        EXPECT_TRUE(has_image_codec(extension)) << extension;
    for (const char* extension : {"BMP", "Bitmap", "W2K", ".bmp", "png", ""})
        EXPECT_FALSE(has_image_codec(extension)) << extension;
    EXPECT_EQ(image_codecs().size(), 3u);
    // "w2k" is registered with no encoder.
    EXPECT_EQ(image_codecs()["w2k"].encode, nullptr);
}

TEST(ImageCodec, AnEmptiedTableIsFilledAgainOnTheNextCall) {
    // Clearing the table from outside loses nothing: the next query fills it again with all three
    // codecs.
    image_codecs().clear();
    EXPECT_TRUE(has_image_codec("bmp"));
    EXPECT_EQ(image_codecs().size(), 3u);
}

TEST(ImageCodec, RoundTripThroughTheBitmapFormat) {
    // Corners (2, 3) and (5, 4) give a 3 x 1 image whose three pixels are set directly.
    bitmap image(2, 3, 5, 4);
    image.pixels = {0x11223344, 0xFF000000, 0x00ABCDEF};
    log_capture log;
    const bitmap decoded = decode_image(encode_image(image, "bitmap"), "bitmap");
    // Through "bitmap" nothing is logged, and the origin comes back as (0, 0).
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(decoded.x0, 0);
    EXPECT_EQ(decoded.y0, 0);
    EXPECT_EQ(decoded.width(), 3);
    EXPECT_EQ(decoded.height(), 1);
    EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(ImageCodec, BmpEncodesToNothingWithoutWarning) {
    log_capture log;
    // "bmp" has an encoder, so its empty output is returned with no warning.
    EXPECT_EQ(encode_image(bitmap(0, 0, 2, 2), "bmp"), "");
    EXPECT_EQ(log.size(), 0u);
}

TEST(ImageCodec, MissingDirectionFallsBackToTheBitmapFormatWithAWarning) {
    const bitmap image(0, 0, 1, 1);
    log_capture log;
    // Neither an extension lacking an encoder nor an unknown one fails: both fall back to the
    // bitmap format and log one warning each, naming the extension.
    EXPECT_EQ(encode_image(image, "w2k"), encode_bitmap(image));
    const bitmap decoded = decode_image(encode_bitmap(image), "png");
    EXPECT_EQ(decoded.pixels.size(), 1u);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.messages(2), (std::vector<std::string>{"Unrecognized image file extension: 'w2k'.",
                                                         "Unrecognized image file extension: 'png'."}));
}

TEST(ImageCodec, CodecErrorsPassThrough) {
    // An unknown extension falls back to the bitmap decoder, so its parse_error reaches the
    // caller; the chosen codec's errors, parse_error or length_error, are not caught.
    EXPECT_THROW(decode_image("not a bitmap", "tga"), parse_error);
    EXPECT_THROW(decode_image("BA", "bmp"), parse_error);
    EXPECT_THROW(decode_image(std::string("w2k\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF", 16), "w2k"),
                 std::length_error);
}

}  // namespace
}  // namespace morvane
