#pragma once

// Narrowing an unpacked extended value to six bytes, as FromExtended does, kept packed in one word
// (widened straight back it is what ToExtended gives): the significand keeps bits 63 to 24, rounded
// on bit 23 alone.

#include "core/real48.h"
#include "engine/unpacked.h"

// Sets tooLarge when the value does not fit six bytes (run-time error 205 in the reference).
[[gnu::always_inline]] inline PackedReal UnpackedNarrow(Unpacked value, bool& tooLarge)
{
    const int32_t exponent = value.exponent - kReal48ExponentShift;
    const uint64_t kept = (value.significand >> 24) + (value.significand >> 23 & 1);
    const uint32_t carry = static_cast<uint32_t>(kept >> 40);  // all 40 bits were 1: one binade up
    const int32_t rounded = exponent + static_cast<int32_t>(carry);
    tooLarge |= rounded > 255;
    const PackedReal packed =
        (kept >> carry) << 24 | uint64_t{value.negative} << 16 | static_cast<uint64_t>(rounded + kReal48ExponentShift);
    return exponent <= 0 ? 0 : packed;  // below 2^-128, zero included: +0, sign dropped
}
