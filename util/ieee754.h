// Native doubles to and from IEEE 754 binary64 and binary32 bit patterns, without type punning.
#pragma once

#include <cmath>
#include <cstdint>

namespace morvane {

// One number taken apart. fp_class is FP_NAN, FP_NORMAL, FP_INFINITE or FP_ZERO, never
// FP_SUBNORMAL: subnormals are held as FP_NORMAL with an exponent below the format's smallest.
// For FP_NORMAL the value is (1 + mantissa / 2^64) x 2^exponent, negated when sign is set;
// for every other class exponent and mantissa are 0. A NaN's payload is never kept.
struct ieee754_parts {
    int fp_class = FP_NAN;
    bool sign = false;
    int32_t exponent = 0;
    uint64_t mantissa = 0;

    // An FP_NAN record with zero fields.
    ieee754_parts() = default;
    // Decomposes by comparisons, halving and doubling; exact for every double.
    explicit ieee754_parts(double value);

    // Makes the record the FP_NORMAL number with these fields.
    void set(bool sign, int32_t exponent, uint64_t mantissa);

    // The native value: exact for records made by the decoders. A NaN record gives the quiet
    // NaN when the mantissa's top bit is set, else the signalling NaN, in both cases unsigned.
    // An FP_NORMAL value is 1 plus the weights of the set mantissa bits, added one by one from the
    // top in double arithmetic (each addition rounded to nearest, so a mantissa with more than 53
    // bits is decided by its 53rd bit alone), then scaled by ldexp: an exponent beyond the double
    // range gives what ldexp gives (infinity or zero).
    double to_native() const;

    // The bit patterns. Bits that do not fit are dropped (truncation toward zero, never
    // rounding); exponents above the format's range give infinity, exponents below its
    // subnormal range a signed zero. NaN encodes as the quiet NaN with the record's sign.
    uint64_t to_ieee_double_bits() const;
    uint32_t to_ieee_float_bits() const;

    // Decodes any bit pattern; subnormals are normalised, NaN payloads dropped.
    static ieee754_parts from_ieee_double_bits(uint64_t bits);
    static ieee754_parts from_ieee_float_bits(uint32_t bits);
};

// The decompose-then-encode and decode-then-rebuild compositions of the record's operations.
uint64_t to_ieee_double_bits(double value);
uint32_t to_ieee_float_bits(double value);
double from_ieee_double_bits(uint64_t bits);
double from_ieee_float_bits(uint32_t bits);

}  // namespace morvane
