#pragma once

// A sum narrowed to six bytes, WideNarrow(WideAdd(a, b)), mostly in 64 bits. Narrowing keeps bits 63
// to 23 of the sum rounded to 64 bits, and that rounding can change them only when bits 22 to 0 are
// all ones: otherwise the exact sum cut down to its leading 64 bits (never rounded up) narrows the
// same. That cut-down sum needs no 128 bits: for like signs it is the larger significand plus the
// smaller one shifted (one place right after a carry); for unlike signs the larger minus the smaller
// one shifted, minus 1 when bits were shifted out, or twice that with one bit more of the smaller
// when the difference lost its top bit. Unlike signs with exponents at most one apart (common: the
// orbit near a fixed point has z² close to -c) may cancel many bits, but then the difference is exact.
// Only sums whose bits 22 to 0 are all ones take the full addition.

#include <bit>

#include "core/wide_add.h"
#include "core/wide_narrow.h"

[[gnu::noinline]] inline Wide WideAddOutOfLine(Wide a, Wide b) { return WideAdd(a, b); }

[[gnu::always_inline]] inline PackedReal WideNarrowSum(Wide a, Wide b, bool& tooLarge)
{
    const int64_t exponentDifference = static_cast<int64_t>(a.exponent) - b.exponent;
    const bool swap = exponentDifference - (a.significand < b.significand ? 1 : 0) < 0;
    const uint64_t larger = swap ? b.significand : a.significand;
    const uint64_t smaller = swap ? a.significand : b.significand;
    const int32_t exponent = swap ? b.exponent : a.exponent;
    const uint32_t negative = swap ? b.negative : a.negative;
    const uint64_t distanceRaw = static_cast<uint64_t>(swap ? -exponentDifference : exponentDifference);
    const bool like = a.negative == b.negative;

    // Past 65 places the smaller significand counts only as not zero, as it does at 65.
    const uint32_t distance = static_cast<uint32_t>(distanceRaw < 65 ? distanceRaw : 65);
    const uint64_t shiftedButOne = distance <= 64 ? smaller >> ((distance - 1) & 63) : 0;  // distance >= 1
    const uint64_t shifted = distance == 0 ? smaller : shiftedButOne >> 1;

    const uint64_t sum = larger + shifted;
    const uint64_t carry = sum < larger ? 1 : 0;
    const uint64_t likeCut = carry != 0 ? (sum >> 1 | kWideIntegerBit) : sum;

    // Unlike signs, distance 2 or more: the difference keeps bit 62 at least.
    const uint64_t lostButOne = distance >= 2 && (smaller << ((65 - distance) & 63)) != 0 ? 1 : 0;
    const uint64_t lost = lostButOne | (shiftedButOne & 1);
    const uint64_t difference = larger - shifted - lost;
    const uint64_t kept = difference >> 63;
    const uint64_t unlikeCut = kept != 0 ? difference : (larger << 1) - shiftedButOne - lostButOne;

    // Unlike signs, distance 0 or 1: twice the difference is exact in 65 bits, the 65th set only at
    // distance 1 when the difference keeps its top bit. Without it, all bits are exact and only
    // need normalising; with it, the last bit is the one cut off.
    const uint64_t twiceSmaller = distance == 0 ? smaller << 1 : smaller;
    const uint64_t twice = (larger << 1) - twiceSmaller;
    const bool top = distance == 1 && (larger << 1) >= smaller;
    const int leading = std::countl_zero(twice);
    const uint64_t closeCut = top ? (twice >> 1 | kWideIntegerBit) : twice << (leading & 63);
    const int32_t closeExponent = twice == 0 && !top ? kWideZeroExponent : exponent - (top ? 0 : 1 + leading);

    const bool close = !like && distanceRaw < 2;
    const uint64_t farCut = like ? likeCut : unlikeCut;
    const uint64_t cut = close ? closeCut : farCut;
    const int32_t cutExponent =
        close ? closeExponent : exponent + static_cast<int32_t>(like ? carry : kept - 1);
    const bool exact = (cut & 0x7FFFFF) != 0x7FFFFF;
    if (!exact) [[unlikely]]
        return WideNarrow(WideAddOutOfLine(a, b), tooLarge);
    return WideNarrow(Wide{cut, cutExponent, negative}, tooLarge);
}
