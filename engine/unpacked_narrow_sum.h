#pragma once

// A sum narrowed to six bytes, UnpackedNarrow(UnpackedAdd(a, b)), mostly in 64 bits. Narrowing keeps bits 63
// to 23 of the sum rounded to 64 bits, and that rounding can change them only when bits 22 to 0 are
// all ones: otherwise the exact sum cut down to its leading 64 bits (never rounded up) narrows the
// same. That cut-down sum needs no 128 bits: for like signs it is the larger significand plus the
// smaller one shifted (one place right after a carry); for unlike signs the larger minus the smaller
// one shifted, minus 1 when bits were shifted out, or twice that with one bit more of the smaller
// when the difference lost its top bit. Unlike signs with exponents at most one apart (common: the
// orbit near a fixed point has z² close to -c) may cancel many bits, but then the difference is exact.
// Only sums whose bits 22 to 0 are all ones take the full addition.

#include "engine/unpacked_add.h"
#include "engine/unpacked_narrow.h"

[[gnu::noinline]] inline Unpacked UnpackedAddOutOfLine(Unpacked a, Unpacked b) { return UnpackedAdd(a, b); }

[[gnu::always_inline]] inline PackedReal UnpackedNarrowSum(Unpacked a, Unpacked b, bool& tooLarge)
{
    const UnpackedAddends addends = UnpackedOrder(a, b);
    const uint64_t larger = addends.larger;
    const uint64_t smaller = addends.smaller;

    // Past 65 places the smaller significand counts only as not zero, as it does at 65.
    const auto distance = static_cast<uint32_t>(addends.distance < 65 ? addends.distance : 65);
    const uint64_t shiftedButOne = distance <= 64 ? smaller >> ((distance - 1) & 63) : 0;  // distance >= 1
    const uint64_t shifted = distance == 0 ? smaller : shiftedButOne >> 1;

    const uint64_t sum = larger + shifted;
    const uint64_t carry = sum < larger ? 1 : 0;
    const uint64_t likeCut = carry != 0 ? (sum >> 1 | kUnpackedIntegerBit) : sum;

    // Unlike signs, distance 2 or more: the difference keeps bit 62 at least.
    const uint64_t lostButOne = distance >= 2 && (smaller << ((65 - distance) & 63)) != 0 ? 1 : 0;
    const uint64_t lost = lostButOne | (shiftedButOne & 1);
    const uint64_t difference = larger - shifted - lost;
    const uint64_t kept = difference >> 63;
    const uint64_t unlikeCut = kept != 0 ? difference : (larger << 1) - shiftedButOne - lostButOne;

    // Unlike signs, distance 0 or 1: the exact difference, cut to its leading 64 bits.
    const UnpackedCloseDifference closeDifference = UnpackedSubtractClose(addends);
    const uint64_t closeCut = closeDifference.leading;
    const int32_t closeExponent = closeDifference.zero ? kUnpackedZeroExponent : closeDifference.exponent;

    const bool close = !addends.like && addends.distance < 2;
    const uint64_t farCut = addends.like ? likeCut : unlikeCut;
    const uint64_t cut = close ? closeCut : farCut;
    const int32_t cutExponent =
        close ? closeExponent : addends.exponent + static_cast<int32_t>(addends.like ? carry : kept - 1);
    const bool exact = (cut & 0x7FFFFF) != 0x7FFFFF;
    if (!exact) [[unlikely]]
        return UnpackedNarrow(UnpackedAddOutOfLine(a, b), tooLarge);
    return UnpackedNarrow(Unpacked{cut, cutExponent, addends.negative}, tooLarge);
}
