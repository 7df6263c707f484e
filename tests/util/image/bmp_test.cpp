// Tests of the BMP reader, on files built here and on files written by ImageMagick.
#include "util/image/bmp.h"

#include "tests/support/byte_strings.h"
#include "tests/support/external_tools.h"
#include "tests/support/file_contents.h"
#include "tests/support/parse_error_check.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

// The 40-byte header.
std::string info40(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression = 0,
                   std::uint32_t colours = 0) {
    // Fields in order: size, width, height, planes, bit depth, compression, image size, two
    // resolutions, colours used and colours important.
    return le32(40) + le32(width) + le32(height) + le16(1) + le16(bits) + le32(compression) +
           le32(0) + le32(0) + le32(0) + le32(colours) + le32(0);
}

// The 12-byte header.
std::string info12(int width, int height, int bits) {
    // The old header: size 12, then 16-bit width, height, planes and bit depth.
    return le32(12) + le16(width) + le16(height) + le16(1) + le16(bits);
}

// A whole file: the 14-byte file header, then the info (header, masks, palette), then the rows.
std::string bmp_file(const std::string& info, const std::string& rows) {
    // Rows start right after the info, so the data offset is 14 + info.size(); the file size field
    // adds the rows and the two reserved words are zero.
    const std::uint32_t offset = 14 + info.size();
    return "BM" + le32(offset + rows.size()) + le32(0) + le32(offset) + info + rows;
}

// A palette of `count` 4-byte entries whose entry i is the colour 0x00iiiiii.
std::string grey_palette(int count) {
    // Entries are stored blue, green, red, reserved, so entry i is the grey of level i.
    std::string palette;
    for (int i = 0; i < count; ++i)
        palette += bytes({i, i, i, 0});
    return palette;
}

// Gives the pixels as a std::vector<std::uint32_t>, the type the expected lists below are built
// as.
std::vector<std::uint32_t> pixels_of(const bitmap& image) {
    return std::vector<std::uint32_t>(image.pixels.begin(), image.pixels.end());
}

TEST(Bmp, TwentyFourBitRowsArePaddedAndBottomUp) {
    // Three 3-byte pixels make 9 bytes, padded with zeros to 12, a multiple of 4. Each pixel is
    // stored blue, green, red, so 0x10, 0x20, 0x30 reads as 0x00302010.
    const std::string rows = bytes({0x10, 0x20, 0x30, 1, 2, 3, 4, 5, 6, 0, 0, 0}) +
                             bytes({7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0});
    const bitmap image = decode_bmp(bmp_file(info40(3, 2, 24), rows));
    ASSERT_EQ(image.width(), 3);
    ASSERT_EQ(image.height(), 2);
    // With a positive height the first stored row is the bottom one, y = 1.
    EXPECT_EQ(image.at(0, 1), 0x00302010u);
    EXPECT_EQ(image.at(2, 1), 0x00060504u);
    EXPECT_EQ(image.at(0, 0), 0x00090807u);

    // A negative height stores rows from the top, so the same first row becomes y = 0.
    const bitmap top_down = decode_bmp(bmp_file(info40(3, -2, 24), rows));
    EXPECT_EQ(top_down.height(), 2);
    EXPECT_EQ(top_down.at(0, 0), 0x00302010u);
    EXPECT_EQ(top_down.at(0, 1), 0x00090807u);
}

TEST(Bmp, SixteenBitMasks) {
    // Without masks 16-bit pixels are 5-5-5: 0x7FFF sets every 5-bit field to 31, which scales to
    // 255, and the top bit of 0x8000 is in no field.
    const bitmap plain = decode_bmp(bmp_file(info40(2, 1, 16), le16(0x7FFF) + le16(0x8000)));
    EXPECT_EQ(pixels_of(plain), (std::vector<std::uint32_t>{0x00FFFFFF, 0x00000000}));

    // Compression 3 reads red, green and blue masks after the header, here 5-6-5. The third pixel
    // puts 16 in the 6-bit green field, and 16 * 255 / 63 = 64.8 comes out as 0x40.
    const std::string masks = le32(0xF800) + le32(0x07E0) + le32(0x001F);
    const bitmap fields = decode_bmp(bmp_file(
        info40(3, 1, 16, 3) + masks, le16(0x07E0) + le16(0xF800) + le16(16 << 5) + le16(0)));
    EXPECT_EQ(pixels_of(fields), (std::vector<std::uint32_t>{0x0000FF00, 0x00FF0000, 0x00004000}));
}

TEST(Bmp, GapBeforeTheRowsMeansMasksFollowTheHeader) {
    // Compression 0, but the rows do not start right after the header: masks come first.
    const std::string masks = le32(0xF800) + le32(0x07E0) + le32(0x001F);
    // Under 5-6-5, 0x07E0 is exactly full green; under the default 5-5-5 it would also set a red
    // bit, so 0x0000FF00 shows the masks were used.
    const bitmap wide = decode_bmp(bmp_file(info40(1, 1, 16) + masks, le16(0x07E0) + le16(0)));
    EXPECT_EQ(wide.pixels[0], 0x0000FF00u);
    const std::string swapped = le32(0x000000FF) + le32(0x0000FF00) + le32(0x00FF0000);
    // Red's mask is the low byte here, so the stored bytes 1, 2, 3 give red 1, green 2, blue 3.
    const bitmap deep = decode_bmp(bmp_file(info40(1, 1, 32) + swapped, bytes({1, 2, 3, 0})));
    EXPECT_EQ(deep.pixels[0], 0x00010203u);
    // Other depths read no masks there.
    const bitmap rgb = decode_bmp(bmp_file(info40(1, 1, 24) + swapped, bytes({1, 2, 3, 0})));
    EXPECT_EQ(rgb.pixels[0], 0x00030201u);
}

TEST(Bmp, PalettesOfBothEntrySizes) {
    // Indices 0, 128 and 255 pick greys from the 256-entry palette; the fourth row byte is
    // padding.
    const bitmap image =
        decode_bmp(bmp_file(info40(3, 1, 8) + grey_palette(256), bytes({0, 128, 255, 0})));
    EXPECT_EQ(pixels_of(image), (std::vector<std::uint32_t>{0x00000000, 0x00808080, 0x00FFFFFF}));

    // After a 12-byte header, palette entries take 3 bytes, blue, green, red; entry i is blue i,
    // green 0, red 255 - i.
    std::string short_palette;
    for (int i = 0; i < 256; ++i)
        short_palette += bytes({i, 0, 255 - i});
    const bitmap old = decode_bmp(bmp_file(info12(2, 1, 8) + short_palette, bytes({1, 254, 0, 0})));
    // Index 1 gives red 0xFE and blue 0x01; index 254 gives red 0x01 and blue 0xFE.
    EXPECT_EQ(pixels_of(old), (std::vector<std::uint32_t>{0x00FE0001, 0x000100FE}));

    // An entry's fourth byte is not transparency.
    const bitmap reserved =
        decode_bmp(bmp_file(info40(1, 1, 8, 0, 1) + bytes({1, 2, 3, 0xFF}), bytes({0, 0, 0, 0})));
    EXPECT_EQ(reserved.pixels[0], 0x00030201u);
}

TEST(Bmp, PaletteFollowsALongHeader) {
    // A 108-byte header: the palette starts after all of it, not after its first 40 bytes.
    std::string info = info40(2, 1, 8, 0, 2);
    info.replace(0, 4, le32(108));
    // 40 header bytes, 12 of masks and 56 of filler make 108; a palette read from byte 40 of the
    // header would take the masks as colours.
    info += le32(0x00FF0000) + le32(0x0000FF00) + le32(0x000000FF) + std::string(108 - 52, '\x55');
    info += bytes({1, 2, 3, 0, 4, 5, 6, 0});
    // Index 1 picks the entry 4, 5, 6 and index 0 the entry 1, 2, 3.
    const bitmap image = decode_bmp(bmp_file(info, bytes({1, 0, 0, 0})));
    EXPECT_EQ(pixels_of(image), (std::vector<std::uint32_t>{0x00060504, 0x00030201}));
}

TEST(Bmp, PaletteIndexPastTheColourCountIsBlack) {
    // The colour count is 2, yet a third entry of 0x77 bytes lies in the file; indices 2 and 200
    // are past the count and give black, not that entry.
    const bitmap image = decode_bmp(
        bmp_file(info40(3, 1, 8, 0, 2) + grey_palette(2) + bytes({0x77, 0x77, 0x77, 0x77}),
                 bytes({1, 0xC8, 2, 0})));
    EXPECT_EQ(pixels_of(image), (std::vector<std::uint32_t>{0x00010101, 0, 0}));
}

TEST(Bmp, HugeColourCountReadsOnlyWhatThePaletteHolds) {
    // The count claims 0xFFFFFFFF colours but only 256 entries lie before the rows; index 9 still
    // reads entry 9.
    const bitmap image = decode_bmp(
        bmp_file(info40(1, 1, 8, 0, 0xFFFFFFFF) + grey_palette(256), bytes({9, 0, 0, 0})));
    EXPECT_EQ(image.pixels[0], 0x00090909u);
}

TEST(Bmp, WideMasksScaleWithoutOverflow) {
    // Red fills all 32 bits, green has none and blue has the low 30. Scaling a 32-bit field by 255
    // needs more than 32 bits: 0x80000000 * 255 / 0xFFFFFFFF gives red 0x7F. For 0x20000000 red is
    // 0x1F, and the half-full 30-bit blue field gives 0x7F.
    const std::string masks = le32(0xFFFFFFFF) + le32(0) + le32(0x3FFFFFFF);
    const bitmap image = decode_bmp(bmp_file(
        info40(3, 1, 32, 3) + masks, le32(0xFFFFFFFF) + le32(0x80000000) + le32(0x20000000)));
    EXPECT_EQ(pixels_of(image), (std::vector<std::uint32_t>{0x00FF00FF, 0x007F0000, 0x001F007F}));
}

TEST(Bmp, ThirtyTwoBitsWithoutFieldsAreOpaque) {
    // Compression 0 at 32 bits reads blue, green, red and skips the fourth byte, so 0x80 leaves
    // the top byte 0.
    const bitmap image = decode_bmp(bmp_file(info40(1, 1, 32), bytes({1, 2, 3, 0x80})));
    EXPECT_EQ(image.pixels[0], 0x00030201u);
}

TEST(Bmp, UnreadDepthsGiveBlackImagesOfTheirSize) {
    // Nine 1-bit pixels take 2 bytes, padded to 4 per row, so 8 for both rows; the size is kept
    // but every pixel is 0.
    const bitmap one =
        decode_bmp(bmp_file(info40(9, 2, 1) + grey_palette(2), std::string(8, '\xFF')));
    EXPECT_EQ(one.width(), 9);
    EXPECT_EQ(one.height(), 2);
    EXPECT_TRUE(
        std::all_of(one.pixels.begin(), one.pixels.end(), [](std::uint32_t p) { return p == 0; }));
    const bitmap four =
        decode_bmp(bmp_file(info40(3, 1, 4) + grey_palette(16), std::string(4, '\x12')));
    EXPECT_EQ(four.pixels.size(), 3u);
    EXPECT_EQ(pixels_of(four), (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST(Bmp, RejectsMalformedFiles) {
    struct Case {
        std::string file;
        std::string message;
        int position;
    };
    // A 3 x 2 24-bit file: 54 header bytes and two 12-byte rows, 78 in all.
    const std::string good = bmp_file(info40(3, 2, 24), std::string(24, '\x40'));
    const std::string compressed =
        bmp_file(info40(1, 1, 8, 1) + grey_palette(256), std::string(4, '\0'));
    std::string far_data = good;
    // Bytes 10 to 13 hold the data offset; 5000 is past the end of the 78-byte file.
    far_data.replace(10, 4, le32(5000));
    // In every "Unexpected end" case the position is the input length: 16 cuts inside the header,
    // 70 inside the second row, 1078 ends after a 1024-byte palette, 54 is where masks or 1-bit
    // rows should begin, and 69 is one byte short of eight 2-byte pixels.
    const Case cases[] = {
        {"BA" + good.substr(2), "Missing bmp file marker.", 2},
        {"XM" + good.substr(2), "Missing bmp file marker.", 1},
        {"", "Missing bmp file marker.", -1},
        {compressed, "Compressed BMP files not supported.", 54},
        // Input that ends early is refused instead of returned as an image.
        {good.substr(0, 16), "Unexpected end of bmp file.", 16},
        {good.substr(0, 70), "Unexpected end of bmp file.", 70},
        {far_data, "Unexpected end of bmp file.", 78},
        {bmp_file(info40(30000, 30000, 8) + grey_palette(256), ""), "Unexpected end of bmp file.",
         1078},
        {bmp_file(info40(60000, 17000, 1), ""), "Unexpected end of bmp file.", 54},
        {bmp_file(info40(1, 1, 16, 3), ""), "Unexpected end of bmp file.", 54},
        // 15-bit pixels take two bytes each, like 16-bit ones.
        {bmp_file(info40(8, 1, 15), std::string(15, '\0')), "Unexpected end of bmp file.", 69},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(throws_parse_error([&] { decode_bmp(c.file); }, c.message, c.position))
            << c.message;
    // The last row's padding may be missing.
    EXPECT_EQ(decode_bmp(good.substr(0, good.size() - 3)).at(2, 0), 0x00404040u);
}

TEST(Bmp, ImpossibleSizesAllocateNothing) {
    // A height of INT32_MIN, a negative width with height 1, and 0x10000 squared pixels are each
    // refused with length_error; a negative width with zero height is an empty image.
    EXPECT_THROW(decode_bmp(bmp_file(info40(1, INT32_MIN, 24), "")), std::length_error);
    EXPECT_THROW(decode_bmp(bmp_file(info40(-1, 1, 24), "")), std::length_error);
    EXPECT_THROW(decode_bmp(bmp_file(info40(0x10000, 0x10000, 24), "")), std::length_error);
    EXPECT_EQ(decode_bmp(bmp_file(info40(-4, 0, 24), "")).pixels.size(), 0u);
}

TEST(Bmp, EncodeWritesNothing) {
    EXPECT_EQ(encode_bmp(bitmap(0, 0, 3, 3)), "");
}

// ImageMagick's files, checked pixel by pixel against ImageMagick's own reading of them. Each
// run of ImageMagick takes a while, so one run writes every form and one more reads them all.
class BmpFromImageMagick : public ::testing::Test {
protected:
    static constexpr int width = 7;  // odd, so rows are padded at every depth
    static constexpr int height = 5;

    // If either tool is missing or a command fails, this returns with ready_ still false and SetUp
    // fails each test with its message. The directory lives for the whole suite.
    static void SetUpTestSuite() {
        const std::string convert = installed_tool("convert");
        const std::string mogrify = installed_tool("mogrify");
        if (convert.empty() || mogrify.empty())
            return;
        dir_ = new temp_dir;
        write_file(dir_->file("source.xpm"), source_xpm());
        // A palette source, so the palette forms need no colour reduction.
        const std::string script =
            " source.xpm"
            " \\( +clone -type TrueColor -write BMP3:rgb24.bmp -write BMP:rgb24_v5.bmp"
            " -alpha set -write BMP:rgb32_fields.bmp"
            " -define bmp3:alpha=true -write BMP3:rgb32.bmp +define bmp3:alpha -alpha off"
            " -define bmp:subtype=RGB555 -write BMP:rgb555.bmp"
            " -define bmp:subtype=RGB565 -write BMP:rgb565.bmp +define bmp:subtype +delete \\)"
            " -compress None -write BMP3:pal40.bmp -write BMP2:pal12.bmp -write BMP:pal124.bmp"
            " -compress RLE -write BMP3:rle.bmp null:";
        // The shell changes into the temporary directory first, so the script's relative names are
        // written there; the path is quoted for the shell.
        const bool made =
            run_command("cd " + shell_quote(dir_->path().string()) + " && " + convert + script);
        if (!made)
            return;
        // These three are made from ImageMagick's files by editing bytes, and must exist before
        // mogrify runs so that they get readings too.
        write_file(dir_->file("rgb24_top_down.bmp"), top_down(file("rgb24")));
        write_file(dir_->file("pal108.bmp"), with_108_byte_header(file("pal124")));
        write_file(dir_->file("rgb555_plain.bmp"), without_fields(file("rgb555")));
        // mogrify turns every .bmp in the directory, the edited ones included, into a .rgb file of
        // raw 8-bit channels; ready_ is true only if this last step succeeds.
        ready_ = run_command("cd " + shell_quote(dir_->path().string()) + " && " + mogrify +
                             " -format rgb -depth 8 *.bmp");
    }

    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    // Asserting here stops each test at once when the suite setup did not finish.
    void SetUp() override { ASSERT_TRUE(ready_) << "ImageMagick's convert and mogrify are needed"; }

    // A 7 x 5 picture in the XPM format, one character per colour.
    static std::string source_xpm() {
        // One character per colour, 62 in all; the 35 pixels need at most 35.
        const std::string codes = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::vector<std::string> colours;
        std::string rows;
        for (int y = 0; y < height; ++y) {
            rows += "\"";
            for (int x = 0; x < width; ++x) {
                char colour[8];
                // The blue formula stays at 63 or more over the 7 x 5 grid, so % 256 never sees a
                // negative value. The buffer fits '#', six hex digits and the terminator.
                std::snprintf(colour, sizeof colour, "#%02X%02X%02X", (x * 37 + y * 11) % 256,
                              (x * 5 + y * 70) % 256, (255 - x * 30 - y * 3) % 256);
                // Equal colours share one code: the colour's index in colours picks its character.
                auto at = std::find(colours.begin(), colours.end(), colour);
                if (at == colours.end())
                    at = colours.insert(colours.end(), colour);
                rows += codes[at - colours.begin()];
            }
            // XPM rows are separated by commas; the last row has none.
            rows += y + 1 < height ? "\",\n" : "\"\n";
        }
        // The value line gives width, height, number of colours and characters per pixel.
        std::string xpm = "/* XPM */\nstatic char *source[] = {\n\"" + std::to_string(width) + " " +
                          std::to_string(height) + " " + std::to_string(colours.size()) + " 1\",\n";
        for (std::size_t i = 0; i < colours.size(); ++i)
            xpm += "\"" + std::string(1, codes[i]) + " c " + colours[i] + "\",\n";
        return xpm + rows + "};\n";
    }

    static std::string file(const std::string& name) {
        return read_file(dir_->file(name + ".bmp"));
    }

    // Compares every channel with ImageMagick's reading of the same file (8-bit red, green and
    // blue, rows from the top); `tolerance` allows for rounding where channels have fewer than 8
    // bits.
    static void expect_same_pixels(const std::string& name, int tolerance) {
        // Adds the file name to every failure in this call.
        SCOPED_TRACE(name);
        const bitmap image = decode_bmp(file(name));
        const std::string rgb = read_file(dir_->file(name + ".rgb"));
        ASSERT_EQ(image.width(), width);
        ASSERT_EQ(image.height(), height);
        ASSERT_EQ(rgb.size(), std::size_t{3 * width * height});
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = image.at(x, y);
                EXPECT_EQ(pixel >> 24, 0u);
                for (int c = 0; c < 3; ++c) {
                    // Channel c sits at bit 16 - 8c of the packed pixel, red highest, matching the
                    // red, green, blue order of each 3-byte entry in the .rgb file.
                    const int ours = (pixel >> (16 - 8 * c)) & 0xFF;
                    const int theirs = static_cast<unsigned char>(rgb[3 * (y * width + x) + c]);
                    EXPECT_LE(std::abs(ours - theirs), tolerance)
                        << "at " << x << "," << y << " channel " << c;
                }
            }
        }
    }

    static std::uint32_t u32_at(const std::string& file, std::size_t at) {
        // Reads four bytes at `at` as a little-endian value, the byte order of every BMP field.
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(file[at + i]);
        return value;
    }

    // The info header starts at byte 14: its size is at 14, the bit depth is the 16-bit word at 28
    // and compression is at 30.
    static std::uint32_t header_size(const std::string& name) { return u32_at(file(name), 14); }
    static std::uint32_t bits(const std::string& name) { return u32_at(file(name), 28) & 0xFFFF; }
    static std::uint32_t compression(const std::string& name) { return u32_at(file(name), 30); }

    // The same file with its rows stored from the top and a negative height.
    static std::string top_down(const std::string& file) {
        // The data offset is at byte 10. The stride is the data length over the row count, which
        // holds only if no bytes follow the last row.
        const std::uint32_t offset = u32_at(file, 10);
        const std::size_t stride = (file.size() - offset) / height;
        std::string flipped = file.substr(0, offset);
        for (int r = height - 1; r >= 0; --r)
            flipped += file.substr(offset + r * stride, stride);
        // Height is at byte 22; -5 marks the rows as stored from the top.
        flipped.replace(22, 4, le32(static_cast<std::uint32_t>(-height)));
        return flipped;
    }

    // A file with a 124-byte header cut to the 108-byte header that has the same fields.
    static std::string with_108_byte_header(const std::string& file) {
        // Bytes 108 to 123 of the 124-byte header are dropped, so the file size at byte 2 and the
        // data offset at byte 10 shrink by 16 and the size field at 14 becomes 108.
        std::string cut = file.substr(0, 14 + 108) + file.substr(14 + 124);
        cut.replace(2, 4, le32(cut.size()));
        cut.replace(10, 4, le32(u32_at(file, 10) - 16));
        cut.replace(14, 4, le32(108));
        return cut;
    }

    // A bit-field file of 5-5-5 pixels turned into one without fields or masks: the 40-byte
    // header followed at once by the rows, which implies 5-5-5.
    static std::string without_fields(const std::string& file) {
        const std::uint32_t offset = u32_at(file, 10);
        // Keeps the file header and the first 40 info bytes, then the rows from the old data
        // offset, dropping the masks and anything else in between.
        std::string plain = file.substr(0, 14 + 40) + file.substr(offset);
        plain.replace(2, 4, le32(plain.size()));
        // Rows now start at 54, right after the header; with compression 0 written at byte 30 the
        // decoder reads them as 5-5-5.
        plain.replace(10, 4, le32(54));
        plain.replace(14, 4, le32(40));
        plain.replace(30, 4, le32(0));
        return plain;
    }

    // Shared by every test in the suite; created in SetUpTestSuite and freed in TearDownTestSuite.
    static temp_dir* dir_;
    static bool ready_;
};

temp_dir* BmpFromImageMagick::dir_ = nullptr;
bool BmpFromImageMagick::ready_ = false;

TEST_F(BmpFromImageMagick, TwentyFourBits) {
    ASSERT_EQ(header_size("rgb24"), 40u);
    ASSERT_EQ(bits("rgb24"), 24u);
    // A tolerance of 0: these 8-bit channels must match ImageMagick exactly.
    expect_same_pixels("rgb24", 0);
    expect_same_pixels("rgb24_top_down", 0);
    // The 124-byte header must decode the same as the 40-byte one.
    ASSERT_EQ(header_size("rgb24_v5"), 124u);
    expect_same_pixels("rgb24_v5", 0);
}

TEST_F(BmpFromImageMagick, ThirtyTwoBits) {
    ASSERT_EQ(bits("rgb32"), 32u);
    ASSERT_EQ(compression("rgb32"), 0u);
    expect_same_pixels("rgb32", 0);
    ASSERT_EQ(bits("rgb32_fields"), 32u);
    // rgb32 stores pixels with compression 0 and rgb32_fields with bit fields; both must match
    // exactly.
    ASSERT_EQ(compression("rgb32_fields"), 3u);
    expect_same_pixels("rgb32_fields", 0);
}

TEST_F(BmpFromImageMagick, EightBitPalettes) {
    for (const char* name : {"pal40", "pal124", "pal108"})
        ASSERT_EQ(bits(name), 8u) << name;
    ASSERT_EQ(header_size("pal40"), 40u);
    expect_same_pixels("pal40", 0);
    ASSERT_EQ(header_size("pal12"), 12u);
    expect_same_pixels("pal12", 0);
    ASSERT_EQ(header_size("pal124"), 124u);
    expect_same_pixels("pal124", 0);
    // pal108 checks on a real file that the palette starts after the whole long header.
    ASSERT_EQ(header_size("pal108"), 108u);
    expect_same_pixels("pal108", 0);
}

TEST_F(BmpFromImageMagick, SixteenBits) {
    for (const char* name : {"rgb555", "rgb565"}) {
        ASSERT_EQ(bits(name), 16u) << name;
        ASSERT_EQ(compression(name), 3u) << name;
        // A tolerance of 1 allows for how 5- and 6-bit channels are widened to 8 bits.
        expect_same_pixels(name, 1);
    }
    // The copy edited to have no masks must decode as 5-5-5 just the same.
    ASSERT_EQ(compression("rgb555_plain"), 0u);
    expect_same_pixels("rgb555_plain", 1);
}

TEST_F(BmpFromImageMagick, RunLengthFilesAreRefused) {
    // Compression 1 is run-length encoding, refused right after the 54 header bytes.
    ASSERT_EQ(compression("rle"), 1u);
    EXPECT_TRUE(throws_parse_error([&] { decode_bmp(file("rle")); },
                                   "Compressed BMP files not supported.", 54));
}

}  // namespace
}  // namespace morvane
