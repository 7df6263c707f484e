// Tests of the Duskveil bitmap writer and reader.
#include "util/image/bitmap_file.h"

#include "tests/support/byte_strings.h"
#include "tests/support/parse_error_check.h"
#include "util/exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace morvane {
namespace {

using namespace test_support;

// Builds the 28-byte header: a 16-byte magic whose last byte is zero, then version, width and
// height as little-endian 32-bit words. The version defaults to 0, the value the round trips below
// decode without complaint.
std::string header(std::uint32_t width, std::uint32_t height, std::uint32_t version = 0) {
    return std::string("Duskveil bitmap\0", 16) + le32(version) + le32(width) + le32(height);
}

TEST(BitmapFile, EncodesTheLayout) {
    bitmap image(0, 0, 2, 1);
    image.pixels[0] = 0xFF000000;
    image.pixels[1] = 0x12345678;
    // Pixels follow the header as little-endian 32-bit words in row order, so a 2 x 1 image takes
    // 28 + 8 bytes and an empty one is the header alone.
    EXPECT_EQ(encode_bitmap(image), header(2, 1) + le32(0xFF000000) + le32(0x12345678));
    EXPECT_EQ(encode_bitmap(bitmap(4, 4, 4, 4)), header(0, 0));
    EXPECT_EQ(encode_bitmap(bitmap(4, 4, 4, 4)).size(), 28u);
}

TEST(BitmapFile, RoundTripMovesTheOriginToZero) {
    // Corners (-3, 5) and (0, 7) give a 3 x 2 image of six pixels; only width and height are
    // written, so the decoded image starts at (0, 0).
    bitmap image(-3, 5, 0, 7);
    for (std::uint32_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0x01020304 * (i + 1);
    const bitmap decoded = decode_bitmap(encode_bitmap(image));
    EXPECT_EQ(decoded.x0, 0);
    EXPECT_EQ(decoded.y0, 0);
    EXPECT_EQ(decoded.width(), 3);
    EXPECT_EQ(decoded.height(), 2);
    EXPECT_EQ(decoded.pixels, image.pixels);
    const bitmap empty = decode_bitmap(header(0, 0));
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 0);
}

TEST(BitmapFile, LargestSideDecodes) {
    // 131071 is the largest side the decoder takes; 131072 is refused in the malformed cases
    // below.
    const bitmap image = decode_bitmap(header(131071, 1) + std::string(4 * 131071, '\x7F'));
    EXPECT_EQ(image.width(), 131071);
    EXPECT_EQ(image.pixels.back(), 0x7F7F7F7Fu);
}

TEST(BitmapFile, RejectsMalformedFiles) {
    struct Case {
        std::string file;
        std::string message;
        int position;
    };
    // bad_magic changes the first byte of the magic; bad_zero overwrites the zero byte that ends
    // it.
    std::string bad_magic = header(1, 1) + le32(0), bad_zero = bad_magic;
    bad_magic[0] = 'd';
    bad_zero[15] = '!';
    const Case cases[] = {
        {bad_magic, "Not a duskveil bitmap.", 15},
        {bad_zero, "Not a duskveil bitmap.", 16},
        {header(1, 1, 1) + le32(0), "Unsupported bitmap version.", 20},
        {header(131072, 1), "Unreasonably large bitmap.", 28},
        {header(1, 131072), "Unreasonably large bitmap.", 28},
        {header(1, 2) + le32(1) + le32(2) + "x", "Extra data past end of bitmap.", 36},
        // Input that ends early is refused instead of returned as an image.
        {header(1, 2) + le32(1) + "abc", "Unexpected end of bitmap.", 35},
        {header(1000, 1000), "Unexpected end of bitmap.", 28},
        {header(1, 1).substr(0, 22), "Unexpected end of bitmap.", 22},
        {"", "Not a duskveil bitmap.", -1},
    };
    for (const Case& c : cases) {
        // The streamed message and input size identify the failing case.
        EXPECT_TRUE(throws_parse_error([&] { decode_bitmap(c.file); }, c.message, c.position))
            << c.message << " " << c.file.size();
    }
}

TEST(BitmapFile, SizeAboveTheBitmapLimitAllocatesNothing) {
    // Each side is within 131071 but the product is past the grid limit, so length_error comes
    // before any pixel is read; the file holds none.
    EXPECT_THROW(decode_bitmap(header(131071, 131071)), std::length_error);
}

TEST(BitmapFile, RefusesToEncodeWhatItCannotDecode) {
    bitmap mismatched(0, 0, 2, 2);
    mismatched.pixels.pop_back();
    // The encoder checks that the pixel count matches width times height and that each side is one
    // the decoder accepts, so 131072 fails while 131071 round-trips.
    EXPECT_THROW(encode_bitmap(mismatched), error);
    EXPECT_THROW(encode_bitmap(bitmap(0, 0, 131072, 1)), error);
    EXPECT_THROW(encode_bitmap(bitmap(0, 0, -2, -2)), error);
    EXPECT_NO_THROW(decode_bitmap(encode_bitmap(bitmap(0, 0, 131071, 1))));
}

}  // namespace
}  // namespace morvane
