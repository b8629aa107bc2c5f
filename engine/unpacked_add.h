#pragma once

// Addition of unpacked extended values, rounded to 64 bits like ExtendedAdd (subtraction adds the
// negated value). The exact sum is formed in 128 bits, the smaller operand's bits shifted out below
// them kept as one sticky bit, which rounding sees; with 63 bits below the rounding place it cannot
// move a result across a tie. Each case needs at most a shift by one place to normalise, except a
// difference of operands at most one binade apart, which may cancel many bits: that one is exact in
// 65 bits and normalised there. The three cases are formed side by side and one is chosen, so that
// no step waits for a count of leading zeros of 128 bits.

#include <bit>

#include "engine/unpacked.h"

// Two addends by magnitude, as both the full and the narrowed addition take them.
struct UnpackedAddends {
    uint64_t larger;
    uint64_t smaller;
    int32_t exponent;   // the larger one's
    uint32_t negative;  // the larger one's, the sum's sign
    uint64_t distance;  // of the exponents
    bool like;          // signs
};

// The larger magnitude first: b's when its exponent is larger, or equal with a larger significand
// (the borrow of comparing significands taken from the exponents' difference).
[[gnu::always_inline]] inline UnpackedAddends UnpackedOrder(Unpacked a, Unpacked b)
{
    const int64_t exponentDifference = static_cast<int64_t>(a.exponent) - b.exponent;
    const bool swap = exponentDifference - (a.significand < b.significand ? 1 : 0) < 0;
    return UnpackedAddends{swap ? b.significand : a.significand,
                           swap ? a.significand : b.significand,
                           swap ? b.exponent : a.exponent,
                           swap ? b.negative : a.negative,
                           static_cast<uint64_t>(swap ? -exponentDifference : exponentDifference),
                           a.negative == b.negative};
}

// Unlike signs at most one binade apart: twice the difference is exact in 65 bits, the 65th set only
// at distance 1 when the difference keeps its top bit; without it, it only needs normalising. So the
// difference is its leading 64 bits (bit 63 set unless the difference is zero) and at most one bit more.
struct UnpackedCloseDifference {
    uint64_t leading;
    uint64_t rest;  // the bit below them, in bit 63
    int32_t exponent;
    bool zero;
};

[[gnu::always_inline]] inline UnpackedCloseDifference UnpackedSubtractClose(const UnpackedAddends& addends)
{
    const uint64_t larger = addends.larger;
    const uint64_t smaller = addends.smaller;
    const uint64_t twice = (larger << 1) - (addends.distance == 0 ? smaller << 1 : smaller);
    const bool twiceTop = addends.distance == 1 && (larger << 1) >= smaller;
    const int leadingZeros = std::countl_zero(twice);
    return UnpackedCloseDifference{
        twiceTop ? (twice >> 1 | kUnpackedIntegerBit) : twice << (leadingZeros & 63), twiceTop ? twice << 63 : 0,
        twiceTop ? addends.exponent : addends.exponent - 1 - leadingZeros, twice == 0 && !twiceTop};
}

[[gnu::always_inline]] inline Unpacked UnpackedAdd(Unpacked a, Unpacked b)
{
    const UnpackedAddends addends = UnpackedOrder(a, b);
    const uint64_t smaller = addends.smaller;

    // The smaller significand placed below the larger one's in 128 bits. Past 64 places its lowest
    // bits fall out and are kept as the sticky bit 0; past 127 only that bit is left.
    const auto distance = static_cast<uint32_t>(addends.distance < 127 ? addends.distance : 127);
    const uint64_t lostBits = smaller << ((128 - distance) & 63);
    const uint64_t sticky = distance > 64 && lostBits != 0 ? 1 : 0;
    const Uint128 aligned = ((Uint128{smaller} << 64) >> distance) | sticky;
    const Uint128 top = Uint128{addends.larger} << 64;

    // Like signs: a carry out of the top moves the sum one place right, the bit shifted out sticky.
    const Uint128 sum = top + aligned;
    const bool carried = sum < top;
    const Uint128 likeSum = carried ? (sum >> 1 | (sum & 1) | Uint128{1} << 127) : sum;

    // Unlike signs, distance 2 or more: the difference keeps bit 126 at least.
    const Uint128 difference = top - aligned;
    const bool keptTop = (difference >> 127) != 0;
    const Uint128 farDifference = keptTop ? difference : difference << 1;

    const UnpackedCloseDifference closeDifference = UnpackedSubtractClose(addends);
    const bool close = !addends.like && addends.distance < 2;
    const Uint128 closeSignificand = Uint128{closeDifference.leading} << 64 | closeDifference.rest;
    const Uint128 exact = close ? closeSignificand : (addends.like ? likeSum : farDifference);
    const int32_t exactExponent =
        close ? closeDifference.exponent : addends.exponent + (addends.like ? (carried ? 1 : 0) : (keptTop ? 0 : -1));
    const Unpacked result = UnpackedRound(addends.negative, exactExponent, exact);
    const bool zero = (close && closeDifference.zero) || addends.larger == 0;  // cancelled, or zero plus zero
    return zero ? kUnpackedZero : result;
}

constexpr Unpacked UnpackedNegate(Unpacked value)
{
    return Unpacked{value.significand, value.exponent, value.negative ^ 1};
}

[[gnu::always_inline]] inline Unpacked UnpackedSubtract(Unpacked a, Unpacked b)
{
    return UnpackedAdd(a, UnpackedNegate(b));
}
