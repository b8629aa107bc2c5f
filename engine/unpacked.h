#pragma once

// The extended values of the escape iteration, unpacked once and kept unpacked: the fast count works
// on these so that no step packs and unpacks a sign-and-exponent word. Only the values the iteration
// can meet are held: zero and normal numbers (its smallest non-zero magnitude is about 2^-300, its
// largest below 2^256, both far inside the extended range), so no step checks for infinities,
// not-a-numbers, denormals or overflow of the extended range. Each operation gives the bits the
// software extended operation gives; the engine tests hold them to it.

#include <cstdint>

#include "core/extended.h"
#include "core/extended_parts.h"
#include "core/uint128.h"

struct Unpacked {
    uint64_t significand;  // bit 63 set, or 0 for zero
    int32_t exponent;      // biased by 16383 as in Extended; kUnpackedZeroExponent for zero
    uint32_t negative;     // 0 or 1; a zero may carry either sign, which nothing downstream sees
};

// Far below every non-zero exponent, so that aligning an operand with a zero shifts the zero out.
inline constexpr int32_t kUnpackedZeroExponent = -(1 << 20);
inline constexpr Unpacked kUnpackedZero{0, kUnpackedZeroExponent, 0};
inline constexpr uint64_t kUnpackedIntegerBit = uint64_t{1} << 63;

// A zero or normal extended value (the only kinds the iteration makes).
constexpr Unpacked ToUnpacked(Extended value)
{
    if (value.significand == 0)
        return kUnpackedZero;
    return Unpacked{value.significand, ExtendedBiasedExponent(value), ExtendedIsNegative(value) ? 1U : 0U};
}

constexpr Extended FromUnpacked(Unpacked value)
{
    if (value.significand == 0)
        return PackExtended(value.negative != 0, 0, 0);
    return PackExtended(value.negative != 0, value.exponent, value.significand);
}

// A narrowed value in one word, unique to its six-byte value, so that states compare as words: the
// 40-bit significand in bits 63 to 24 (as a widened six-byte value has it), the sign in bit 16, the
// extended exponent in bits 15 to 0. Zero is 0.
using PackedReal = uint64_t;
inline constexpr uint64_t kPackedSignificandMask = ~uint64_t{0xFFFFFF};

constexpr Unpacked UnpackedFromPacked(PackedReal value)
{
    const Unpacked unpacked{value & kPackedSignificandMask, static_cast<int32_t>(value & 0xFFFF),
                            static_cast<uint32_t>(value >> 16 & 1)};
    return value == 0 ? kUnpackedZero : unpacked;
}

// The exact value significand × 2^(exponent - 16383 - 127), bit 127 of the significand set, rounded
// to 64 bits to nearest, ties to even.
[[gnu::always_inline]] inline Unpacked UnpackedRound(uint32_t negative, int32_t exponent, Uint128 significand)
{
    // Adding just under half (exactly half when the kept bits are odd) carries into them exactly when
    // nearest-even rounds up; out of the 128 bits only from all ones: 1.000... one binade up.
    const uint64_t odd = static_cast<uint64_t>(significand >> 64) & 1;
    const Uint128 rounded = significand + ((kUnpackedIntegerBit - 1) + odd);
    const bool carried = rounded < significand;
    const uint64_t kept = static_cast<uint64_t>(rounded >> 64);
    return Unpacked{carried ? kUnpackedIntegerBit : kept, exponent + (carried ? 1 : 0), negative};
}
