#pragma once

// Multiplication of unpacked extended values, rounded to 64 bits like ExtendedMultiply.

#include "engine/unpacked.h"

[[gnu::always_inline]] inline Unpacked UnpackedMultiply(Unpacked a, Unpacked b)
{
    const uint32_t negative = a.negative ^ b.negative;
    // Two significands of [2^63, 2^64) give a product of [2^126, 2^128): at most one shift to normalize.
    Uint128 product = WideProduct(a.significand, b.significand);
    const uint32_t low = static_cast<uint32_t>(product >> 127 ^ 1);
    product <<= low;
    const Unpacked result =
        UnpackedRound(negative, a.exponent + b.exponent - kExtendedBias + 1 - static_cast<int32_t>(low), product);
    return a.significand == 0 || b.significand == 0 ? kUnpackedZero : result;
}

// Doubling is exact: only the exponent moves (a zero stays far below every other exponent).
constexpr Unpacked UnpackedDouble(Unpacked value)
{
    return Unpacked{value.significand, value.exponent + 1, value.negative};
}
