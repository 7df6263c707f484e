// Tests of the little-endian binary readers and writers and of bin_istream::fail.
#include "util/bin_istream.h"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <sstream>

#include "tests/support/byte_strings.h"
#include "tests/support/thrown_at.h"
#include "util/exception.h"

namespace morvane {
namespace {

using namespace test_support;

// Reads one T from the start of data through bin_read and answers it, whatever state the stream is
// left in.
template <class T>
T read_from(const std::string& data) {
    std::istringstream in(data);
    T value{};
    bin_read(in, value);
    return value;
}

// The bytes that bin_write puts out for value.
template <class T>
std::string written(T value) {
    std::ostringstream out;
    bin_write(out, value);
    return out.str();
}

// Each wire string is read and written both as unsigned and as signed 32-bit, so the sign is taken
// from the top bit of the last byte. For example, 01 00 00 80 gives 0x80000001, which is
// 2147483649 unsigned and -2147483647 signed.
TEST(BinStream, IntegersAreLittleEndianBothWays) {
    struct Case {
        std::string wire;
        std::uint32_t u32;
        std::int32_t s32;
    };
    const Case cases[] = {
        {bytes({0x00, 0x01, 0x00, 0x00}), 256u, 256},
        {bytes({0x01, 0x00, 0x00, 0x80}), 2147483649u, -2147483647},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF}), 0xFFFFFFFFu, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_from<std::uint32_t>(c.wire), c.u32);
        EXPECT_EQ(read_from<std::int32_t>(c.wire), c.s32);
        EXPECT_EQ(written(c.u32), c.wire);
        EXPECT_EQ(written(c.s32), c.wire);
    }
    EXPECT_EQ(read_from<std::uint16_t>(bytes({0x34, 0x12})), 0x1234);
    EXPECT_EQ(read_from<std::int16_t>(bytes({0xFE, 0xFF})), -2);
    EXPECT_EQ(written(std::uint16_t{0x1234}), bytes({0x34, 0x12}));
    EXPECT_EQ(written(std::int16_t{-2}), bytes({0xFE, 0xFF}));
}

// Any nonzero byte reads as true, as 0x02 shows, and each char type takes exactly one byte.
TEST(BinStream, OneByteValuesAndBool) {
    EXPECT_EQ(read_from<unsigned char>(bytes({0xAB})), 0xAB);
    EXPECT_EQ(read_from<signed char>(bytes({0xFF})), -1);
    EXPECT_EQ(read_from<char>(bytes({'x'})), 'x');
    EXPECT_FALSE(read_from<bool>(bytes({0x00})));
    EXPECT_TRUE(read_from<bool>(bytes({0x02})));
    EXPECT_EQ(written(static_cast<unsigned char>(0xAB)), bytes({0xAB}));
    EXPECT_EQ(written(static_cast<signed char>(-1)), bytes({0xFF}));
}

// At the end of input, bin_read still writes its destination: an unsigned char becomes 0xFF and a
// bool becomes true. The stream is left failed.
TEST(BinStream, ReadersAtTheEndLeaveTheStreamFailed) {
    std::istringstream in;
    unsigned char byte = 0;
    bin_read(in, byte);
    EXPECT_EQ(byte, 0xFF);
    EXPECT_TRUE(in.fail());

    std::istringstream empty_for_bool;
    bool flag = false;
    bin_read(empty_for_bool, flag);
    EXPECT_TRUE(flag);

    // Missing bytes of a wider value count as zero.
    std::istringstream short_input(bytes({0x01, 0x02}));
    // The 7 shows that the value is overwritten rather than kept: the two bytes present give
    // 0x0201, and the missing high bytes count as zero.
    std::uint32_t value = 7;
    bin_read(short_input, value);
    EXPECT_EQ(value, 0x0201u);
    EXPECT_TRUE(short_input.fail());
}

// A string is written as a four-byte little-endian length followed by its bytes, so zero bytes
// inside it survive. Reading stops after 4 + 4 = 8 bytes, leaving "rest" unread, and replaces what
// read_back held.
TEST(BinStream, StringsRoundTripWithZeroBytesInside) {
    const std::string text("a\0b\0", 4);
    std::ostringstream out;
    bin_write_string(out, text);
    EXPECT_EQ(out.str(), bytes({4, 0, 0, 0}) + text);

    std::istringstream in(out.str() + "rest");
    std::string read_back = "old";
    bin_read_string(in, read_back);
    EXPECT_EQ(read_back, text);
    EXPECT_EQ(in.tellg(), 8);
}

// Reading an empty string consumes only its four length bytes, leaves the 'z' unread and sets no
// stream flag.
TEST(BinStream, EmptyStringIsFourZeroBytes) {
    std::ostringstream out;
    bin_write_string(out, "");
    EXPECT_EQ(out.str(), bytes({0, 0, 0, 0}));

    std::istringstream in(bytes({0, 0, 0, 0, 'z'}));
    std::string read_back = "old";
    bin_read_string(in, read_back);
    EXPECT_EQ(read_back, "");
    EXPECT_EQ(in.tellg(), 4);
    EXPECT_TRUE(in.good());
}

// A length of 0xFFFFFFFF must not reserve that much memory. The read takes the three bytes that
// are there, fails the stream, and keeps the capacity under 1 MiB.
TEST(BinStream, DamagedStringLengthStopsAtTheEndOfInput) {
    std::istringstream in(bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}));
    std::string read_back;
    bin_read_string(in, read_back);
    EXPECT_EQ(read_back, "abc");
    EXPECT_TRUE(in.fail());
    EXPECT_LT(read_back.capacity(), 1u << 20);
}

// fail throws parse_error with the stream's current position (3 after the seek) and the message,
// and with no file name.
TEST(BinStream, FailThrowsParseErrorWithPositionAndMessage) {
    std::istringstream in("abcdef");
    in.seekg(3);
    const bin_istream reader(in);
    try {
        reader.fail("Bad header");
        FAIL() << "fail returned";
    } catch (const parse_error& e) {
        ASSERT_NE(boost::get_error_info<stream_pos_info>(e), nullptr);
        EXPECT_EQ(*boost::get_error_info<stream_pos_info>(e), 3);
        ASSERT_NE(boost::get_error_info<error_description_info>(e), nullptr);
        EXPECT_EQ(*boost::get_error_info<error_description_info>(e), "Bad header");
        EXPECT_EQ(boost::get_error_info<file_name_info>(e), nullptr);
        EXPECT_TRUE(thrown_at(e, "util/bin_istream.cpp", 107));
    }
}

// After a read past the end fails the stream, tellg answers -1, and fail records that as the
// position.
TEST(BinStream, FailOnAFailedStreamRecordsMinusOne) {
    std::istringstream in;
    char c;
    bin_read(in, c);
    try {
        bin_istream(in).fail("Short");
    } catch (const parse_error& e) {
        EXPECT_EQ(*boost::get_error_info<stream_pos_info>(e), -1);
    }
}

}  // namespace
}  // namespace morvane
