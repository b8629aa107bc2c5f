#pragma once

// Addition of unpacked extended values, rounded to 64 bits like ExtendedAdd (subtraction adds the
// negated value). The exact sum is formed in 128 bits, the smaller operand's bits shifted out below
// them kept as one sticky bit, which rounding sees; with 63 bits below the rounding place it cannot
// move a result across a tie. Each case needs at most a shift by one place to normalise, except a
// difference of operands at most one binade apart, which may cancel many bits: that one is exact in
// 65 bits and normalised there. The three cases are formed side by side and one is chosen, so that
// no step waits for a count of leading zeros of 128 bits.

#include <bit>

#include "core/wide.h"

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
    const uint64_t distanceRaw = static_cast<uint64_t>(swap ? -exponentDifference : exponentDifference);
    const bool like = a.negative == b.negative;

    // The smaller significand placed below the larger one's in 128 bits. Past 64 places its lowest
    // bits fall out and are kept as the sticky bit 0; past 127 only that bit is left.
    const uint32_t distance = static_cast<uint32_t>(distanceRaw < 127 ? distanceRaw : 127);
    const uint64_t lostBits = smaller << ((128 - distance) & 63);
    const uint64_t sticky = distance > 64 && lostBits != 0 ? 1 : 0;
    const WideUint128 aligned = ((WideUint128{smaller} << 64) >> distance) | sticky;
    const WideUint128 top = WideUint128{larger} << 64;

    // Like signs: a carry out of the top moves the sum one place right, the bit shifted out sticky.
    const WideUint128 sum = top + aligned;
    const bool carried = sum < top;
    const WideUint128 likeSum = carried ? (sum >> 1 | (sum & 1) | WideUint128{1} << 127) : sum;

    // Unlike signs, distance 2 or more: the difference keeps bit 126 at least.
    const WideUint128 difference = top - aligned;
    const bool keptTop = (difference >> 127) != 0;
    const WideUint128 farDifference = keptTop ? difference : difference << 1;

    // Unlike signs, distance 0 or 1: twice the difference is exact in 65 bits, the 65th set only at
    // distance 1 when the difference keeps its top bit; without it, it only needs normalising.
    const uint64_t twice = (larger << 1) - (distance == 0 ? smaller << 1 : smaller);
    const bool twiceTop = distance == 1 && (larger << 1) >= smaller;
    const int leading = std::countl_zero(twice);
    const WideUint128 closeDifference = twiceTop ? (WideUint128{twice} << 63 | WideUint128{1} << 127)
                                                 : WideUint128{twice << (leading & 63)} << 64;
    const int32_t closeExponent = twiceTop ? exponent : exponent - 1 - leading;

    const bool close = !like && distanceRaw < 2;
    const WideUint128 exact = close ? closeDifference : (like ? likeSum : farDifference);
    const int32_t exactExponent =
        close ? closeExponent : exponent + (like ? (carried ? 1 : 0) : (keptTop ? 0 : -1));
    const Wide result = WideRound(negative, exactExponent, exact);
    const bool cancelled = close && twice == 0 && !twiceTop;  // exact cancellation, or zero plus zero
    return cancelled || larger == 0 ? kWideZero : result;
}

constexpr Wide WideNegate(Wide value) { return Wide{value.significand, value.exponent, value.negative ^ 1}; }

[[gnu::always_inline]] inline Wide WideSubtract(Wide a, Wide b) { return WideAdd(a, WideNegate(b)); }
