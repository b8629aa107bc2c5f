#pragma once

// Random operands shaped like the escape iteration's, for the tests that hold one arithmetic to
// another bit for bit: six-byte values over their exponent range (mostly near 1, sometimes zero),
// their products, sums and differences of nearby values (cancellation), differences of products,
// quotients by 100, values at and around the six-byte and 64-bit ties, wide significands, small
// integers; and partners for them where sums cancel or land on ties.

#include <cstdint>
#include <random>

#include "core/extended.h"

class IterationOperands {
public:
    explicit IterationOperands(uint64_t seed) : generator(seed) {}

    Extended SixByte();
    Extended Any();
    // A second operand for a: another one, or one close to a, to its negation or to a power-of-two
    // multiple of it.
    Extended Partner(Extended a);
    // The same value with low bits changed, a small amount added, or its exponent moved by up to 2.
    Extended Near(Extended value);

private:
    Extended Signed(uint64_t significand, int exponent);
    Extended NearSixByteTie();
    static Extended Scaled(Extended value, int shift);

    std::mt19937_64 generator;
};

// How many random operand pairs a differential test takes: the given number, a tenth of it in the
// sanitizer builds.
int64_t RandomOperandCount(int64_t plainBuild);
