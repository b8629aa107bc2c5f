/*
 * Builds extended values at compile time from an unbiased exponent and a full 64-bit significand,
 * and gives GoogleTest the raw bits to print when a comparison fails.
 */
#pragma once

// Extended and six-byte values written by exponent and significand, and printed readably.

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <ostream>

#include "core/arithmetic_errors.h"
#include "core/extended.h"
#include "core/extended_parts.h"
#include "core/real48.h"
#include "tests/support/program_end.h"

inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

// (-1)^negative × significand × 2^(exponent - 63): the significand's top bit is the units bit.
constexpr Extended MakeExtended(bool negative, int exponent, uint64_t significand)
{
    return PackExtended(negative, exponent + kExtendedBias, significand);
}

// The integer bit alone is 2^63, which the scale of 2^(exponent - 63) turns into exactly
// 2^exponent: exponent 0 gives 1.
constexpr Extended PowerOfTwo(int exponent) { return MakeExtended(false, exponent, kIntegerBit); }

constexpr Extended Negated(Extended value)
{
    // Only the sign bit flips, so negating twice restores the value and a zero becomes a negative
    // zero.
    return Extended{value.significand, static_cast<uint16_t>(value.signExponent ^ kExtendedSignBit)};
}

// The width holds for one item and is set again for each, while hex would last and is put back to
// decimal.
inline void PrintTo(const Extended& value, std::ostream* out)
{
    *out << "{0x" << std::hex << std::setw(4) << std::setfill('0') << value.signExponent << ", 0x" << std::setw(16)
         << value.significand << std::dec << "}";
}

inline void PrintTo(const Real48& value, std::ostream* out)
{
    *out << std::hex << std::setfill('0') << "words 0x" << std::setw(4) << Real48Word(value, 0) << " 0x" << std::setw(4)
         << Real48Word(value, 1) << " 0x" << std::setw(4) << Real48Word(value, 2) << std::dec;
}
