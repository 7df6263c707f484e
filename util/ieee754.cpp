// Portable IEEE 754 conversion: only the bit patterns are handled as integers.
#include "util/ieee754.h"

#include <cfloat>
#include <limits>

namespace morvane {

namespace {

constexpr uint64_t top_bit = uint64_t(1) << 63;

// Places the leading 1 in front of the fraction and shifts the word right; shifting a 64-bit
// word by 64 or more is undefined in C++, and every bit is gone by then anyway.
uint64_t subnormal_word(uint64_t mantissa, int32_t shift)
{
    if (shift >= 64)
        return 0;
    return ((mantissa >> 1) | top_bit) >> shift;
}

// A subnormal fraction, left-aligned, becomes a normal mantissa and exponent.
void normalise_subnormal(ieee754_parts& parts, int32_t first_exponent)
{
    parts.exponent = first_exponent;
    while ((parts.mantissa & top_bit) == 0) {
        parts.mantissa <<= 1;
        --parts.exponent;
    }
    parts.mantissa <<= 1;
}

// 1 + mantissa / 2^64 as the sum of the weights of the set bits, added in double arithmetic from
// the top bit down. The first 52 bits add exactly; each later addition rounds to nearest on its
// own, so bits beyond the 53rd never change the result.
double significand(uint64_t mantissa)
{
    double value = 1.0;
    double weight = 0.5;
    for (uint64_t bit = top_bit; bit != 0; bit >>= 1, weight /= 2) {
        if ((mantissa & bit) != 0)
            value += weight;
    }
    return value;
}

}  // namespace

ieee754_parts::ieee754_parts(double value) : sign(std::signbit(value))
{
    if (std::isnan(value))
        return;
    if (value == 0) {
        fp_class = FP_ZERO;
        return;
    }
    if (value > DBL_MAX || value < -DBL_MAX) {
        fp_class = FP_INFINITE;
        return;
    }
    fp_class = FP_NORMAL;
    double a = std::fabs(value);
    int32_t e = 0;
    while (a >= 2) {
        a /= 2;
        ++e;
    }
    while (a < 1) {
        a *= 2;
        --e;
    }
    exponent = e;
    // a - 1 has at most 52 significant bits, so the scaled product is an exact integer below 2^64.
    mantissa = static_cast<uint64_t>(std::ldexp(a - 1, 64));
}

void ieee754_parts::set(bool new_sign, int32_t new_exponent, uint64_t new_mantissa)
{
    fp_class = FP_NORMAL;
    sign = new_sign;
    exponent = new_exponent;
    mantissa = new_mantissa;
}

double ieee754_parts::to_native() const
{
    switch (fp_class) {
    case FP_INFINITE:
        return sign ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    case FP_ZERO:
        return sign ? -0.0 : 0.0;
    case FP_NORMAL: {
        const double value = std::ldexp(significand(mantissa), exponent);
        return sign ? -value : value;
    }
    default:
        if ((mantissa & top_bit) != 0)
            return std::numeric_limits<double>::quiet_NaN();
        return std::numeric_limits<double>::signaling_NaN();
    }
}

uint64_t ieee754_parts::to_ieee_double_bits() const
{
    const uint64_t s = sign ? top_bit : 0;
    switch (fp_class) {
    case FP_NAN:
        return s | 0x7FF8000000000000;
    case FP_INFINITE:
        return s | 0x7FF0000000000000;
    case FP_ZERO:
        return s;
    default:
        break;
    }
    if (exponent > 1023)
        return s | 0x7FF0000000000000;
    if (exponent >= -1022)
        return s | (static_cast<uint64_t>(exponent + 1023) << 52) | (mantissa >> 12);
    return s | (subnormal_word(mantissa, -1023 - exponent) >> 12);
}

uint32_t ieee754_parts::to_ieee_float_bits() const
{
    const uint32_t s = sign ? 0x80000000 : 0;
    switch (fp_class) {
    case FP_NAN:
        return s | 0x7FC00000;
    case FP_INFINITE:
        return s | 0x7F800000;
    case FP_ZERO:
        return s;
    default:
        break;
    }
    if (exponent > 127)
        return s | 0x7F800000;
    if (exponent >= -126)
        return s | (static_cast<uint32_t>(exponent + 127) << 23) | static_cast<uint32_t>(mantissa >> 41);
    return s | static_cast<uint32_t>(subnormal_word(mantissa, -127 - exponent) >> 41);
}

ieee754_parts ieee754_parts::from_ieee_double_bits(uint64_t bits)
{
    ieee754_parts parts;
    parts.sign = (bits & top_bit) != 0;
    const uint32_t biased = static_cast<uint32_t>(bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & 0x000FFFFFFFFFFFFF;
    if (biased == 0 && fraction == 0) {
        parts.fp_class = FP_ZERO;
        return parts;
    }
    if (biased == 0x7FF) {
        parts.fp_class = fraction == 0 ? FP_INFINITE : FP_NAN;
        return parts;
    }
    parts.fp_class = FP_NORMAL;
    parts.mantissa = fraction << 12;
    if (biased == 0)
        normalise_subnormal(parts, -1023);
    else
        parts.exponent = static_cast<int32_t>(biased) - 1023;
    return parts;
}

ieee754_parts ieee754_parts::from_ieee_float_bits(uint32_t bits)
{
    ieee754_parts parts;
    parts.sign = (bits & 0x80000000) != 0;
    const uint32_t biased = (bits >> 23) & 0xFF;
    const uint32_t fraction = bits & 0x007FFFFF;
    if (biased == 0 && fraction == 0) {
        parts.fp_class = FP_ZERO;
        return parts;
    }
    if (biased == 0xFF) {
        parts.fp_class = fraction == 0 ? FP_INFINITE : FP_NAN;
        return parts;
    }
    parts.fp_class = FP_NORMAL;
    parts.mantissa = static_cast<uint64_t>(fraction) << 41;
    if (biased == 0)
        normalise_subnormal(parts, -127);
    else
        parts.exponent = static_cast<int32_t>(biased) - 127;
    return parts;
}

uint64_t to_ieee_double_bits(double value)
{
    return ieee754_parts(value).to_ieee_double_bits();
}

uint32_t to_ieee_float_bits(double value)
{
    return ieee754_parts(value).to_ieee_float_bits();
}

double from_ieee_double_bits(uint64_t bits)
{
    return ieee754_parts::from_ieee_double_bits(bits).to_native();
}

double from_ieee_float_bits(uint32_t bits)
{
    return ieee754_parts::from_ieee_float_bits(bits).to_native();
}

}  // namespace morvane
