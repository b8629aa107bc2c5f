#pragma once

// Multiplication of unpacked extended values, rounded to 64 bits like ExtendedMultiply.

#include "core/wide.h"

[[gnu::always_inline]] inline Wide WideMultiply(Wide a, Wide b)
{
    const uint32_t negative = a.negative ^ b.negative;
    // Two significands of [2^63, 2^64) give a product of [2^126, 2^128): at most one shift to normalize.
    WideUint128 product = WideUint128{a.significand} * b.significand;
    const uint32_t low = static_cast<uint32_t>(product >> 127 ^ 1);
    product <<= low;
    const Wide result =
        WideRound(negative, a.exponent + b.exponent - kExtendedBias + 1 - static_cast<int32_t>(low), product);
    return a.significand == 0 || b.significand == 0 ? kWideZero : result;
}

// Doubling is exact: only the exponent moves (a zero stays far below every other exponent).
constexpr Wide WideDouble(Wide value) { return Wide{value.significand, value.exponent + 1, value.negative}; }
