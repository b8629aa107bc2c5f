#pragma once

// What the extended operations share: an operand taken apart into sign, exponent and significand, and
// an exact result rounded to 64 bits (to nearest, ties to even) and put back together.

#include <cstdint>

#include "core/arithmetic_errors.h"
#include "core/extended.h"
#include "core/uint128.h"

// The sign and exponent word (Extended::signExponent) is taken apart and put together here alone.
inline constexpr uint16_t kExtendedSignBit = 0x8000;
inline constexpr uint16_t kExtendedExponentMask = 0x7FFF;
inline constexpr int32_t kExtendedExponentLimit = kExtendedExponentMask;  // all ones: infinities and not-a-numbers

constexpr bool ExtendedIsNegative(Extended value) { return (value.signExponent & kExtendedSignBit) != 0; }
constexpr int32_t ExtendedBiasedExponent(Extended value) { return value.signExponent & kExtendedExponentMask; }

constexpr Extended PackExtended(bool negative, int32_t biasedExponent, uint64_t significand)
{
    return Extended{significand, static_cast<uint16_t>((negative ? kExtendedSignBit : 0) | biasedExponent)};
}

// A finite value: (-1)^negative × significand × 2^(exponent - 16383 - 63). The significand's top bit
// is set unless the value is zero; a denormal gets an exponent below 1 instead of leading zeros.
struct ExtendedParts {
    bool negative;
    int32_t exponent;
    uint64_t significand;
};

constexpr bool IsZero(ExtendedParts value) { return value.significand == 0; }

// Not-a-numbers, infinities and unnormals (exponent not zero, integer bit clear) are invalid operands.
bool IsValidOperand(Extended value);
// Ends the program with run-time error 207 for an invalid operand.
ExtendedParts UnpackOperand(Extended value, CodeLocation where);

Extended SignedZero(bool negative);

// The exact result (-1)^negative × significand × 2^(exponent - 16383 - 127), its significand with bit
// 127 set, rounded to 64 bits. A result too small for the normal range comes out denormal or zero; one
// too large ends the program with run-time error 205.
Extended RoundAndPack(bool negative, int32_t exponent, Uint128 significand, CodeLocation where);

// Shifts right, ORing every bit shifted out into bit 0, so that rounding still sees that they were there.
Uint128 ShiftRightJamming(Uint128 value, int32_t count);

// Shifts left until bit 127 is set, lowering the exponent to match. The value must not be zero.
void Normalize(int32_t& exponent, Uint128& significand);

// Sum of two operands (the subtraction adds the negated subtrahend).
Extended AddParts(ExtendedParts a, ExtendedParts b, CodeLocation where);
