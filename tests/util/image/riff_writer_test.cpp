// Tests of the RIFF writer, with WAV files read back by SoX.
#include "util/image/riff_writer.h"

#include "tests/support/byte_strings.h"
#include "tests/support/external_tools.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "util/bin_istream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane {
namespace {

using namespace test_support;

// Even an empty RIFF keeps its 8-byte header and form type, and the size field counts the four
// form-type bytes that follow it, hence 4.
TEST(RiffWriter, EmptyFile) {
    riff_writer riff(qstring("WAVE"));
    riff.end_chunk();
    EXPECT_EQ(riff.bytes(), "RIFF" + le32(4) + "WAVE");
}

// The chunk's size field keeps its true length of 3, but a zero pad byte follows the data and the
// enclosing size counts it: 4 for the form type, 8 for the chunk header, 3 data bytes and 1 pad
// make 16.
TEST(RiffWriter, OddChunkIsPaddedAndTheFileCountsThePad) {
    riff_writer riff(four_cc("WAVE"));
    bin_ostream& out = riff.begin_chunk(qstring("data"));
    for (unsigned char byte : {1, 2, 3})
        bin_write(*out.stream, byte);
    riff.end_chunk();
    riff.end_chunk();
    EXPECT_EQ(riff.bytes(),
              "RIFF" + le32(16) + "WAVE" + "data" + le32(3) + std::string("\1\2\3\0", 4));
}

TEST(RiffWriter, ListsNestChunks) {
    riff_writer riff(qstring("AVI "));
    riff.begin_list(qstring("INFO"));
    // bin_write puts the low byte first, so 0x64636261 lands as the bytes a, b, c, d.
    bin_write(*riff.begin_chunk(qstring("ICMT")).stream, std::uint32_t{0x64636261});
    riff.end_chunk();
    // The list's size of 16 is its form type "INFO", plus the 8-byte ICMT header, plus 4 data
    // bytes.
    riff.end_chunk();
    // Sizes of what is still open read 0.
    EXPECT_EQ(riff.bytes(),
              "RIFF" + le32(0) + "AVI " + "LIST" + le32(16) + "INFO" + "ICMT" + le32(4) + "abcd");
    // Closing the RIFF fills in its size: 4 for the form type, 8 for the LIST header and the
    // list's 16 make 28.
    riff.end_chunk();
    EXPECT_EQ(riff.bytes().substr(4, 4), le32(28));
}

TEST(RiffWriter, FourCharacterCodes) {
    // The first character goes into the low byte. Shorter names leave the high bytes zero, longer
    // ones are cut to four, and bytes count as unsigned, so "\xFF\x80" gives 0x80FF.
    EXPECT_EQ(four_cc(qstring("WAVE")), 0x45564157u);
    EXPECT_EQ(four_cc(qstring("fmt")), 0x00746D66u);
    EXPECT_EQ(four_cc(qstring("")), 0u);
    EXPECT_EQ(four_cc(qstring("LISTING")), four_cc(qstring("LIST")));
    EXPECT_EQ(four_cc(qstring(std::string("\xFF\x80", 2))), 0x80FFu);
}

TEST(RiffWriter, ClosingWithNothingOpenIsRefused) {
    riff_writer riff(qstring("WAVE"));
    riff.end_chunk();
    // Once the outermost chunk is closed, a further end_chunk throws and appends nothing, so the
    // 12 bytes of the empty file remain.
    EXPECT_THROW(riff.end_chunk(), std::logic_error);
    EXPECT_EQ(riff.bytes().size(), 12u);
}

struct wave_format {
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;
};

// A WAV file with the given samples (already in the file's byte form), with an odd-sized chunk
// and an INFO list before the data so a reader has to follow sizes and pads.
std::string wave_file(const wave_format& format, const std::string& samples) {
    riff_writer riff(qstring("WAVE"));
    std::ostream& fmt = *riff.begin_chunk(qstring("fmt ")).stream;
    // Bytes per frame across all channels: stereo at 16 bits gives 2 * 16 / 8 = 4, so the byte
    // rate written below is 22050 * 4 = 88200.
    const std::uint16_t block = format.channels * format.bits / 8;
    bin_write(fmt, std::uint16_t{1});
    bin_write(fmt, format.channels);
    bin_write(fmt, format.rate);
    bin_write(fmt, format.rate * block);
    bin_write(fmt, block);
    bin_write(fmt, format.bits);
    riff.end_chunk();
    // Three bytes, so a pad follows. The 15 bytes of the comment below are odd too and get a pad
    // as well.
    riff.begin_chunk(qstring("junk")).stream->write("odd", 3);
    riff.end_chunk();
    riff.begin_list(qstring("INFO"));
    riff.begin_chunk(qstring("ICMT")).stream->write("made by a test", 15);
    riff.end_chunk();
    riff.end_chunk();
    riff.begin_chunk(qstring("data")).stream->write(samples.data(), samples.size());
    riff.end_chunk();
    riff.end_chunk();
    return riff.bytes();
}

TEST(RiffWriter, SoxReadsTheWaves) {
    const std::string sox = installed_tool("sox");
    const std::string soxi = installed_tool("soxi");
    ASSERT_FALSE(sox.empty() || soxi.empty()) << "SoX is needed";
    struct Case {
        wave_format format;
        std::string samples;
        std::string channels, rate, precision, count;
    };
    std::string stereo;
    // 300 rounds of two bytes make 600 bytes, which at 4 bytes a frame are the 150 samples that
    // soxi must count.
    for (int i = 0; i < 300; ++i) {
        stereo += static_cast<char>(i * 7);
        stereo += static_cast<char>(i - 100);
    }
    const Case cases[] = {
        {{2, 22050, 16}, stereo, "2", "22050", "16", "150"},
        {{1, 8000, 8},
         std::string("\x10\x80\xFF\x00\x7F", 5),
         "1",
         "8000",
         "8",
         "5"},  // odd data: a pad byte
    };
    temp_dir dir;
    for (const Case& c : cases) {
        const std::string wav = dir.file("test.wav");
        write_file(wav, wave_file(c.format, c.samples));
        const std::string info = dir.file("info.txt");
        // Four soxi queries each add one line to info.txt: channels, rate, precision, then sample
        // count. Then sox converts the file to raw samples, and the && chain fails the whole
        // command if any step fails.
        ASSERT_TRUE(run_command(
            soxi + " -c " + shell_quote(wav) + " > " + shell_quote(info) + " && " + soxi + " -r " +
            shell_quote(wav) + " >> " + shell_quote(info) + " && " + soxi + " -p " +
            shell_quote(wav) + " >> " + shell_quote(info) + " && " + soxi + " -s " +
            shell_quote(wav) + " >> " + shell_quote(info) + " && " + sox + " " + shell_quote(wav) +
            " -t raw " + shell_quote(dir.file("samples.raw"))));
        EXPECT_EQ(read_file(info),
                  c.channels + "\n" + c.rate + "\n" + c.precision + "\n" + c.count + "\n");
        // The raw samples must equal the data bytes exactly, so the pad after the odd 5-byte chunk
        // must not be taken as a sample.
        EXPECT_EQ(read_file(dir.file("samples.raw")), c.samples);
    }
}

}  // namespace
}  // namespace morvane
