#pragma once

// The six-byte real in which every plane value is kept: byte 0 the exponent biased by 129 (0 means
// zero), bytes 1 to 5 the 39 fraction bits least significant first, the sign in bit 7 of byte 5.
// Arithmetic is never done in it: values are widened to Extended, computed there, and narrowed back on
// every store.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/extended.h"

// Byte 0's bias (129) against the extended exponent's (16383).
inline constexpr int32_t kReal48ExponentShift = kExtendedBias - 129;

struct Real48 {
    std::array<uint8_t, 6> bytes{};
};

constexpr bool operator==(const Real48& a, const Real48& b) { return a.bytes == b.bytes; }

// The three 16-bit words, low word first, in which the program writes its constants.
constexpr Real48 Real48FromWords(uint16_t word0, uint16_t word1, uint16_t word2)
{
    return Real48{{static_cast<uint8_t>(word0), static_cast<uint8_t>(word0 >> 8), static_cast<uint8_t>(word1),
                   static_cast<uint8_t>(word1 >> 8), static_cast<uint8_t>(word2), static_cast<uint8_t>(word2 >> 8)}};
}

constexpr uint16_t Real48Word(const Real48& value, int index)
{
    const std::size_t low = 2 * static_cast<std::size_t>(index);
    return static_cast<uint16_t>(value.bytes[low] | value.bytes[low + 1] << 8);
}

// The six bytes as one 48-bit number, byte 0 lowest: exponent in bits 0 to 7, fraction in bits 8 to 46,
// sign in bit 47.
constexpr uint64_t Real48Bits(const Real48& value)
{
    return Real48Word(value, 0) | uint64_t{Real48Word(value, 1)} << 16 | uint64_t{Real48Word(value, 2)} << 32;
}

// The significand 1.f as the whole number 2^39 + f, with the value's sign; 0 for a zero. The value is
// this number times 2^(e - 129 - 39), e being byte 0.
constexpr int64_t Real48WholeSignificand(const Real48& value)
{
    const uint64_t bits = Real48Bits(value);
    const uint64_t fraction = bits >> 8 & ((uint64_t{1} << 39) - 1);
    const auto magnitude = static_cast<int64_t>((uint64_t{1} << 39) | fraction);
    if ((bits & 0xFF) == 0)
        return 0;
    return (bits >> 47) != 0 ? -magnitude : magnitude;
}

inline constexpr Real48 kRealZero = Real48FromWords(0x0000, 0x0000, 0x0000);
inline constexpr Real48 kRealOne = Real48FromWords(0x0081, 0x0000, 0x0000);
inline constexpr Real48 kRealMinusOne = Real48FromWords(0x0081, 0x0000, 0x8000);

Extended ToExtended(Real48 value);    // exact
Real48 FromExtended(Extended value);  // ends the program with run-time error 205 when too large
// The narrowing without the ending: false when the value is too large for six bytes.
bool TryFromExtended(Extended value, Real48& result);
