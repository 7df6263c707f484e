// Tests of the portable IEEE 754 conversion against exact bit patterns and the machine's own.
#include "util/ieee754.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace morvane {
namespace {

// The machine's own representation of the value, read as an integer in host order. It serves as
// the reference that the portable encoders must match.
uint64_t machine_bits(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t machine_bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

const double infinity = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// The cases are exact binary64 patterns, including both zeros, signed NaNs, and the subnormal
// edges. 2^-1074 encodes as 1, 2^-1023 as the top fraction bit alone, and DBL_MIN - 2^-1074 as the
// all-ones fraction.
TEST(Ieee754, DoubleBitPatterns)
{
    const struct {
        double value;
        uint64_t bits;
    } cases[] = {
        {1.0, 0x3FF0000000000000},
        {-2.5, 0xC004000000000000},
        {0.1, 0x3FB999999999999A},
        {0.0, 0x0000000000000000},
        {-0.0, 0x8000000000000000},
        {infinity, 0x7FF0000000000000},
        {-infinity, 0xFFF0000000000000},
        {nan, 0x7FF8000000000000},
        {-nan, 0xFFF8000000000000},
        {DBL_MAX, 0x7FEFFFFFFFFFFFFF},
        {DBL_MIN, 0x0010000000000000},
        {std::ldexp(1.0, -1074), 0x0000000000000001},
        {-std::ldexp(1.0, -1074), 0x8000000000000001},
        {std::ldexp(1.0, -1023), 0x0008000000000000},
        {DBL_MIN - std::ldexp(1.0, -1074), 0x000FFFFFFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_ieee_double_bits(c.value), c.bits) << c.value;
}

// Encoding to binary32 drops the surplus bits instead of rounding. So 1/3 gives 0x3EAAAAAA where
// round-to-nearest would give 0x3EAAAAAB, and 1.5 * 2^-149 keeps only the smallest subnormal. The
// value 2^128 - 2^75 lies above the largest float but truncates to it, 0x7F7FFFFF, while 1e39
// becomes infinity.
TEST(Ieee754, FloatBitPatternsTruncate)
{
    const struct {
        double value;
        uint32_t bits;
    } cases[] = {
        {1.0, 0x3F800000},
        {1.0 / 3.0, 0x3EAAAAAA},
        {1.0000001, 0x3F800000},
        {0.1, 0x3DCCCCCC},
        {1e39, 0x7F800000},
        {std::ldexp(1.0, 128) - std::ldexp(1.0, 75), 0x7F7FFFFF},
        {std::ldexp(1.0, -149), 0x00000001},
        {std::ldexp(1.5, -149), 0x00000001},
        {std::ldexp(1.0, -150), 0x00000000},
        {std::ldexp(1.0, -127), 0x00400000},
        {-1e-46, 0x80000000},
        {-infinity, 0xFF800000},
        {nan, 0x7FC00000},
        {-nan, 0xFFC00000},
        {-0.0, 0x80000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_ieee_float_bits(c.value), c.bits) << c.value;
}

// Exponents far below the subnormal range must not shift a 64-bit word by 64 or more.
TEST(Ieee754, TinyValuesBecomeSignedZero)
{
    EXPECT_EQ(to_ieee_float_bits(1e-60), 0x00000000u);
    EXPECT_EQ(to_ieee_float_bits(-1e-300), 0x80000000u);
    // The smallest double is far below the smallest float, 2^-149, so it becomes zero.
    EXPECT_EQ(to_ieee_float_bits(std::ldexp(1.0, -1074)), 0x00000000u);
    ieee754_parts parts;
    parts.set(true, -2000, 0xFFFFFFFFFFFFFFFF);
    EXPECT_EQ(parts.to_ieee_double_bits(), 0x8000000000000000u);
    EXPECT_EQ(parts.to_ieee_float_bits(), 0x80000000u);
    // With an exponent of -1087, the value 2^-1087 lies below the smallest subnormal, 2^-1074, and
    // encodes as zero. With an exponent of -1074 it lands exactly on that subnormal.
    parts.set(false, -1087, 0);
    EXPECT_EQ(parts.to_ieee_double_bits(), 0u);
    parts.set(false, -1074, 0);
    EXPECT_EQ(parts.to_ieee_double_bits(), 1u);
}

// An exponent of 1024 is one past binary64's largest, and 128 is one past binary32's, so both
// encode as infinities that keep their sign.
TEST(Ieee754, OutOfRangeExponentsEncodeAsInfinity)
{
    ieee754_parts parts;
    parts.set(false, 1024, 0);
    EXPECT_EQ(parts.to_ieee_double_bits(), 0x7FF0000000000000u);
    parts.set(true, 128, 0);
    EXPECT_EQ(parts.to_ieee_float_bits(), 0xFF800000u);
}

// The parts hold value = (-1)^sign * 2^exponent * (1 + mantissa / 2^64), even for the machine's
// subnormals. So 2^-1074 is stored with exponent -1074 and mantissa 0, and -3.0 = -1.5 * 2^1 is
// stored with exponent 1 and mantissa 2^63. A NaN keeps its sign but no mantissa.
TEST(Ieee754, DecomposeKeepsSubnormalsAsNormals)
{
    const ieee754_parts smallest(std::ldexp(1.0, -1074));
    EXPECT_EQ(smallest.fp_class, FP_NORMAL);
    EXPECT_EQ(smallest.exponent, -1074);
    EXPECT_EQ(smallest.mantissa, 0u);

    const ieee754_parts three(-3.0);
    EXPECT_EQ(three.fp_class, FP_NORMAL);
    EXPECT_TRUE(three.sign);
    EXPECT_EQ(three.exponent, 1);
    EXPECT_EQ(three.mantissa, uint64_t(1) << 63);

    const ieee754_parts minus_nan(-nan);
    EXPECT_EQ(minus_nan.fp_class, FP_NAN);
    EXPECT_TRUE(minus_nan.sign);
    EXPECT_EQ(minus_nan.mantissa, 0u);
}

TEST(Ieee754, DecodeSpecialPatterns)
{
    EXPECT_EQ(from_ieee_double_bits(0x0000000000000001), std::ldexp(1.0, -1074));
    const double negative_zero = from_ieee_double_bits(0x8000000000000000);
    EXPECT_EQ(negative_zero, 0.0);
    EXPECT_TRUE(std::signbit(negative_zero));
    EXPECT_TRUE(std::isnan(from_ieee_double_bits(0x7FF0000000000001)));
    EXPECT_EQ(from_ieee_float_bits(0xFF800000), -infinity);
    EXPECT_EQ(from_ieee_float_bits(0x00000001), std::ldexp(1.0, -149));
    EXPECT_EQ(from_ieee_float_bits(0x00400000), std::ldexp(1.0, -127));

    // The lone top fraction bit of a subnormal is normalised to 2^-1023, with an empty mantissa.
    const ieee754_parts top_subnormal = ieee754_parts::from_ieee_double_bits(0x0008000000000000);
    EXPECT_EQ(top_subnormal.exponent, -1023);
    EXPECT_EQ(top_subnormal.mantissa, 0u);
    const ieee754_parts smallest_float = ieee754_parts::from_ieee_float_bits(0x00000001);
    EXPECT_EQ(smallest_float.exponent, -149);
    EXPECT_EQ(smallest_float.mantissa, 0u);
    // The NaN payload 0x123 and its quiet bit are dropped, but the sign is kept.
    const ieee754_parts nan_parts = ieee754_parts::from_ieee_double_bits(0xFFF8000000000123);
    EXPECT_EQ(nan_parts.fp_class, FP_NAN);
    EXPECT_TRUE(nan_parts.sign);
    EXPECT_EQ(nan_parts.mantissa, 0u);
}

// The decoders drop NaN payloads, so a decoded NaN rebuilds as the signalling NaN.
TEST(Ieee754, NanRebuildFollowsMantissaTopBit)
{
    const double decoded = from_ieee_double_bits(0x7FF8000000000000);
    EXPECT_EQ(machine_bits(decoded), machine_bits(std::numeric_limits<double>::signaling_NaN()));
    // Only the mantissa's top bit is set, and the rebuild gives the machine's quiet NaN. So that
    // bit decides between quiet and signalling.
    ieee754_parts quiet;
    quiet.mantissa = uint64_t(1) << 63;
    EXPECT_EQ(machine_bits(quiet.to_native()), machine_bits(std::numeric_limits<double>::quiet_NaN()));
}

// The bit weights are added from the top in double arithmetic, each sum rounded to nearest: a
// tie at the 53rd bit goes to even, and the bits after it come too late to matter.
TEST(Ieee754, SetAddsMantissaBitsFromTheTop)
{
    // Worked example at exponent 0: mantissa bit 11 weighs 2^-53, half an ulp of 1.0. 0xC00 adds
    // 2^-53 first, which ties back to 1.0, and then 2^-54, which is lost. The exact sum would have
    // rounded up. With the all-ones mantissa, the sums climb to 2 - 2^-52, and the next tie rounds
    // to even, which is 2.0.
    const struct {
        bool sign;
        int32_t exponent;
        uint64_t mantissa;
        double expected;
    } cases[] = {
        {false, 0, 0x0000000000000800, 1.0},                                // tie, to even
        {false, 0, 0x0000000000001800, 1.0 + std::ldexp(1.0, -51)},        // tie, to even, upward
        {true, 3, 0x0000000000000801, -8.0},                               // tie decided before 2^-64
        {false, 0, 0x0000000000000C00, 1.0},
        {false, -1, 0x0000000000001001, 0.5 + std::ldexp(1.0, -53)},       // bit 52 and 2^-64
        {false, 0, 0xFFFFFFFFFFFFFFFF, 2.0},
        {false, 5000, 0, infinity},
        {false, -1080, 0, 0.0},
    };
    for (const auto& c : cases) {
        ieee754_parts parts;
        parts.set(c.sign, c.exponent, c.mantissa);
        EXPECT_EQ(parts.to_native(), c.expected) << std::hex << c.mantissa;
    }
}

// Every double survives the binary64 round trip; every float value survives binary32, and both
// encoders agree with the machine's own representation.
TEST(Ieee754, RandomRoundTripsMatchMachineBits)
{
    // The fixed seed makes any failing pattern reproducible.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        uint64_t bits = random();
        // Clearing the exponent field leaves a binary64 subnormal or zero. The top 32 bits then
        // read as 0x800xxxxx, whose binary32 exponent is also zero.
        if (i % 4 == 0)
            bits &= 0x800FFFFFFFFFFFFF;  // subnormals of both formats
        double value;
        std::memcpy(&value, &bits, sizeof value);
        // NaNs are skipped because their payloads do not survive decoding, so the bits could not
        // round-trip.
        if (std::isnan(value))
            continue;
        ASSERT_EQ(to_ieee_double_bits(value), bits);
        ASSERT_EQ(machine_bits(from_ieee_double_bits(bits)), bits);

        // The binary32 check reuses the top half of the same random word.
        const uint32_t float_bits = static_cast<uint32_t>(bits >> 32);
        float single;
        std::memcpy(&single, &float_bits, sizeof single);
        if (std::isnan(single))
            continue;
        ASSERT_EQ(to_ieee_float_bits(single), float_bits);
        // The decoded value is narrowed back to float, so its bits can be compared with the
        // original word.
        ASSERT_EQ(machine_bits(static_cast<float>(from_ieee_float_bits(float_bits))), float_bits);
    }
}

}  // namespace
}  // namespace morvane
