// Tests of the w2k image reader.
#include "util/image/w2k.h"

#include "tests/support/parse_error_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

// The header is 16 bytes: "w2k", nine zero bytes, then width and height, each written high byte
// first.
std::string w2k_header(std::uint8_t w_high, std::uint8_t w_low, std::uint8_t h_high,
                       std::uint8_t h_low) {
    std::string header("w2k\0\0\0\0\0\0\0\0\0", 12);
    return header + static_cast<char>(w_high) + static_cast<char>(w_low) +
           static_cast<char>(h_high) + static_cast<char>(h_low);
}

// Pixels follow as 16-bit values written low byte first, the opposite of the sizes.
std::string w2k_file(std::uint16_t width, std::uint16_t height,
                     const std::vector<std::uint16_t>& pixels) {
    std::string file = w2k_header(width >> 8, width & 0xFF, height >> 8, height & 0xFF);
    for (std::uint16_t value : pixels) {
        file += static_cast<char>(value & 0xFF);
        file += static_cast<char>(value >> 8);
    }
    return file;
}

TEST(W2k, ConvertsPixelsRowByRow) {
    const std::vector<std::uint16_t> values = {0x0000,  0x7FFF, 0x7C00, 0x0001,
                                               16 << 5, 0x8000, 0xFFFF, 0x83E0};
    const bitmap image = decode_w2k(w2k_file(4, 2, values));
    EXPECT_EQ(image.x0, 0);
    EXPECT_EQ(image.y0, 0);
    ASSERT_EQ(image.width(), 4);
    ASSERT_EQ(image.height(), 2);
    // Each 5-bit field maps to field * 255 / 31, rounded down, so 1 gives 8, 16 gives 131 (0x83)
    // and 31 gives 255. Bits 10 to 14 go to bits 16 to 23, bits 5 to 9 to bits 8 to 15, and the
    // low five bits to bits 0 to 7. Any value with bit 15 set becomes 0xFF000000.
    const std::vector<std::uint32_t> expected = {0x00000000, 0x00FFFFFF, 0x00FF0000, 0x00000008,
                                                 0x00008300, 0xFF000000, 0xFF000000, 0xFF000000};
    EXPECT_EQ(std::vector<std::uint32_t>(image.pixels.begin(), image.pixels.end()), expected);
    EXPECT_EQ(image.at(1, 0), 0x00FFFFFFu);
    // at takes column, then row, and rows follow each other in pixels, so (0, 1) is the fifth
    // value.
    EXPECT_EQ(image.at(0, 1), 0x00008300u);
}

TEST(W2k, SizesAreBigEndian) {
    // Bytes 0x01 0x00 read as width 256, so 2 * 256 two-byte pixels must follow.
    const std::string file = w2k_header(0x01, 0x00, 0x00, 0x02) + std::string(2 * 256 * 2, '\0');
    const bitmap image = decode_w2k(file);
    EXPECT_EQ(image.width(), 256);
    EXPECT_EQ(image.height(), 2);
}

TEST(W2k, EmptyImageEndsAfterTheHeader) {
    // With zero width no pixels are read, but the height of 7 is kept, and any byte after the
    // 16-byte header counts as extra.
    const std::string header = w2k_header(0, 0, 0, 7);
    EXPECT_TRUE(decode_w2k(header).pixels.empty());
    EXPECT_EQ(decode_w2k(header).height(), 7);
    EXPECT_TRUE(throws_parse_error([&] { decode_w2k(header + 'x'); },
                                   "Extra data past end of w2k file.", 16));
}

TEST(W2k, RejectsMalformedFiles) {
    struct Case {
        std::string file;
        std::string message;
        int position;
    };
    const std::string good = w2k_file(1, 2, {1, 2});
    // Each expected position lies just past the field holding the damaged byte: byte 3 fails at 4,
    // byte 5 at 8 and byte 11 at 12. The good file is 20 bytes, a 16-byte header and two pixels.
    std::string bad_zero = good, bad_first = good, bad_second = good;
    bad_zero[3] = 1;
    bad_first[5] = 1;
    bad_second[11] = 1;
    const Case cases[] = {
        {"w2x" + good.substr(3), "Not an w2k image file.", 3},
        {bad_zero, "Not an w2k image file.", 4},
        {bad_first, "Invalid w2k header.", 8},
        {bad_second, "Invalid w2k header.", 12},
        {good + "zz", "Extra data past end of w2k file.", 20},
        // Input that ends early is refused instead of returned as an image.
        {good.substr(0, 19), "Unexpected end of w2k file.", 19},
        {good.substr(0, 14), "Unexpected end of w2k file.", 14},
        {w2k_header(0x7F, 0xFF, 0x7F, 0xFF), "Unexpected end of w2k file.", 16},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(throws_parse_error([&] { decode_w2k(c.file); }, c.message, c.position))
            << c.message;
}

TEST(W2k, SizeAboveTheBitmapLimitAllocatesNothing) {
    // 65535 by 65535 is over the bitmap limit and throws before any allocation, while 32767 by
    // 32767 above gets as far as reading pixels.
    EXPECT_THROW(decode_w2k(w2k_header(0xFF, 0xFF, 0xFF, 0xFF)), std::length_error);
}

TEST(W2k, ReadsFromTheStreamsPosition) {
    std::istringstream in("junk" + w2k_file(1, 1, {0x001F}) + w2k_file(1, 1, {0x03E0}));
    // read_w2k starts where the stream stands and stops after its own pixels, so it does not treat
    // the second file as extra data.
    in.seekg(4);
    bin_istream input(in);
    EXPECT_EQ(read_w2k(input).pixels[0], 0x000000FFu);
    EXPECT_EQ(read_w2k(input).pixels[0], 0x0000FF00u);
}

}  // namespace
}  // namespace morvane
