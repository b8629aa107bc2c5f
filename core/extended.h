#pragma once

// The 80-bit extended format of the floating-point unit, in software so that every platform computes
// the same bits: sign, 15-bit exponent biased by 16383, 64-bit significand with an explicit integer
// bit. Every operation rounds to 64 bits, to nearest, ties to even. Invalid operations, division by
// zero and overflow end the program (run-time errors 207, 200, 205); underflow and inexact results are
// silent.

#include <cstdint>

struct Extended {
    uint64_t significand;
    uint16_t signExponent;  // bit 15: sign; bits 14 to 0: biased exponent
};

inline constexpr int kExtendedBias = 16383;

constexpr bool operator==(Extended a, Extended b)
{
    return a.significand == b.significand && a.signExponent == b.signExponent;
}

Extended ExtendedFromInt(int32_t value);  // exact
Extended ExtendedAdd(Extended a, Extended b);
Extended ExtendedSubtract(Extended a, Extended b);
Extended ExtendedMultiply(Extended a, Extended b);
Extended ExtendedDivide(Extended a, Extended b);
int ExtendedCompare(Extended a, Extended b);  // -1, 0 or +1
