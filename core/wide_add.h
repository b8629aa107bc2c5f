#pragma once

// Addition of unpacked extended values, rounded to 64 bits like ExtendedAdd (subtraction adds the
// negated value). The exact sum is formed in 128 bits with the larger operand one place below the
// top, so that a carry needs no case of its own: one normalisation serves carries, no change and
// cancellation alike. The smaller operand's bits shifted out below the 128 are kept as one sticky
// bit, which rounding sees; with 62 bits below the rounding place it cannot move a result across a
// tie. Written without branches on the operands: in the iteration the signs and the distance of the
// exponents change from step to step.

#include <bit>

#include "core/wide.h"

[[gnu::always_inline]] inline int WideLeadingZeros(WideUint128 value)
{
    const uint64_t high = static_cast<uint64_t>(value >> 64);
    const int low = 64 + std::countl_zero(static_cast<uint64_t>(value));
    return high != 0 ? std::countl_zero(high) : low;
}

[[gnu::always_inline]] inline Wide WideAdd(Wide a, Wide b)
{
    // The larger magnitude first: b's when its exponent is larger, or equal with a larger significand
    // (the borrow of comparing significands taken from the exponents' difference).
    const int64_t exponentDifference = static_cast<int64_t>(a.exponent) - b.exponent;
    const bool swap = exponentDifference - (a.significand < b.significand ? 1 : 0) < 0;
    const uint64_t larger = swap ? b.significand : a.significand;
    const uint64_t smaller = swap ? a.significand : b.significand;
    const int32_t exponent = swap ? b.exponent : a.exponent;
    const uint32_t negative = swap ? b.negative : a.negative;

    // Past 63 places the smaller significand's lowest bits fall out below bit 0 and are kept as the
    // sticky bit 0; past 126 nothing but that bit is left.
    const uint64_t distanceRaw = static_cast<uint64_t>(swap ? -exponentDifference : exponentDifference);
    const uint32_t distance = static_cast<uint32_t>(distanceRaw < 127 ? distanceRaw : 127);
    const uint64_t lostBits = smaller << ((127 - distance) & 63);
    const uint64_t sticky = distance > 63 && lostBits != 0 ? 1 : 0;
    const WideUint128 aligned = ((WideUint128{smaller} << 63) >> distance) | sticky;

    // For unlike signs the difference, never below zero as the larger magnitude comes first.
    const WideUint128 top = WideUint128{larger} << 63;
    const WideUint128 sum = a.negative == b.negative ? top + aligned : top - aligned;
    const int shift = WideLeadingZeros(sum);  // 0 after a carry, 1 without, more after cancellation
    const Wide result = WideRound(negative, exponent + 1 - shift, sum << (shift & 127));
    return sum == 0 ? kWideZero : result;  // exact cancellation, or zero plus zero
}

constexpr Wide WideNegate(Wide value) { return Wide{value.significand, value.exponent, value.negative ^ 1}; }

[[gnu::always_inline]] inline Wide WideSubtract(Wide a, Wide b) { return WideAdd(a, WideNegate(b)); }
