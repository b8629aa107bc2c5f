#pragma once

// Narrowing an unpacked extended value to six bytes, as FromExtended does, kept packed in one word
// (widened straight back it is what ToExtended gives): the significand keeps bits 63 to 24, rounded
// on bit 23 alone.

#include "core/wide.h"

inline constexpr int32_t kWideReal48Shift = kExtendedBias - 129;  // byte 0's bias against the extended one

// Sets tooLarge when the value does not fit six bytes (run-time error 205 in the reference).
[[gnu::always_inline]] inline PackedReal WideNarrow(Wide value, bool& tooLarge)
{
    const int32_t exponent = value.exponent - kWideReal48Shift;
    const uint64_t kept = (value.significand >> 24) + (value.significand >> 23 & 1);
    const uint32_t carry = static_cast<uint32_t>(kept >> 40);  // all 40 bits were 1: one binade up
    const int32_t rounded = exponent + static_cast<int32_t>(carry);
    tooLarge |= rounded > 255;
    const PackedReal packed =
        (kept >> carry) << 24 | uint64_t{value.negative} << 16 | static_cast<uint64_t>(rounded + kWideReal48Shift);
    return exponent <= 0 ? 0 : packed;  // below 2^-128, zero included: +0, sign dropped
}
