/*
 * Checks the conversions between the six-byte Real48 and the wider Extended format in both
 * directions. Table rows drive two parameterised suites: widening has to be exact, while narrowing
 * has to round, give zero or report overflow as the row says. Two chains of arithmetic then walk
 * from 1 to either end of the exponent range, narrowing after each step, and a random run sends
 * bit patterns up and back down.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

#include "core/arithmetic_errors.h"
#include "core/real48.h"
#include "tests/support/extended_values.h"

namespace {

// The low byte of the first word is the exponent, with 0x81 for 2^0, so 0xFF is 2^126. The top bit
// of the last word is the sign, and the other 39 bits are the fraction below an implied leading 1.
constexpr Real48 kLargestReal = Real48FromWords(0xFFFF, 0xFFFF, 0x7FFF);
// The lowest exponent byte that is not zero: 1 - 129 = -128.
constexpr Real48 kSmallestReal = Real48FromWords(0x0001, 0x0000, 0x0000);
constexpr Real48 kOneAndAStep = Real48FromWords(0x0181, 0x0000, 0x0000);  // 1 + 2^-39

struct WideningCase {
    const char* what;
    Real48 value;
    Extended expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
void PrintTo(const WideningCase& c, std::ostream* out) { *out << c.what; }

class Widening : public ::testing::TestWithParam<WideningCase> {};

TEST_P(Widening, IsExact) { EXPECT_EQ(ToExtended(GetParam().value), GetParam().expected); }

// The last of the 39 fraction bits lands on bit 63 - 39 = 24 of the significand. In the byte order
// row, bytes 1 to 5 hold 01 to 05 and come out as 0x0504030201 shifted by 24, because byte 5 is
// the most significant.
INSTANTIATE_TEST_SUITE_P(
    Cases, Widening,
    ::testing::Values(
        WideningCase{"+1", kRealOne, PowerOfTwo(0)}, WideningCase{"-1", kRealMinusOne, Negated(PowerOfTwo(0))},
        WideningCase{"zero", kRealZero, Extended{0, 0}},
        WideningCase{"byte 0 zero, fraction set", Real48FromWords(0xFF00, 0x1234, 0x5678), Extended{0, 0}},
        WideningCase{"byte 0 zero, sign set", Real48FromWords(0x0000, 0x0000, 0x8000), Extended{0, 0}},
        WideningCase{"1 + 2^-39", kOneAndAStep, MakeExtended(false, 0, kIntegerBit | 1u << 24)},
        WideningCase{"the smallest, 2^-128", kSmallestReal, PowerOfTwo(-128)},
        WideningCase{"the largest, (2 - 2^-39) * 2^126", kLargestReal, MakeExtended(false, 126, 0xFFFFFFFFFF000000)},
        WideningCase{"the largest negated", Real48FromWords(0xFFFF, 0xFFFF, 0xFFFF),
                     MakeExtended(true, 126, 0xFFFFFFFFFF000000)},
        WideningCase{"fraction bytes in order", Real48FromWords(0x0182, 0x0302, 0x0504),
                     MakeExtended(false, 1, kIntegerBit | 0x0504030201ull << 24)}));

// The narrowed value, or nothing when it is too large for six bytes.
struct NarrowingCase {
    const char* what;
    Extended value;
    std::optional<Real48> expected;
};

void PrintTo(const NarrowingCase& c, std::ostream* out) { *out << c.what; }

class Narrowing : public ::testing::TestWithParam<NarrowingCase> {};

TEST_P(Narrowing, RoundsOnTheHighestDroppedBit)
{
    const NarrowingCase& c = GetParam();
    // A pattern that no row expects, so a conversion that reports success without writing its
    // result fails the comparison.
    Real48 result = Real48FromWords(0x1234, 0x5678, 0x9ABC);
    ASSERT_EQ(TryFromExtended(c.value, result), c.expected.has_value());
    if (c.expected.has_value()) {
        EXPECT_EQ(result, *c.expected);
        EXPECT_EQ(FromExtended(c.value), *c.expected);
    } else {
        ExpectRunTimeError([&] { FromExtended(c.value); }, kErrorFloatingPointOverflow, kAtNarrowing);
    }
}

// The low 24 bits are dropped, and bit 23, worth 2^-40 at exponent 0, decides the rounding. The
// row 1 + 2^-40 tells this from rounding ties to even, which would give 1. Rounding
// 0xFFFFFFFFFF800000 carries out of the fraction, so byte 0 goes from 0x81 to 0x82; at exponent
// 126 the same carry has no exponent left and overflows. The zero cutoff looks at the exponent
// before rounding, or all ones at 2^-129 would carry up to 2^-128.
INSTANTIATE_TEST_SUITE_P(
    Cases, Narrowing,
    ::testing::Values(
        NarrowingCase{"1", PowerOfTwo(0), kRealOne}, NarrowingCase{"-1", Negated(PowerOfTwo(0)), kRealMinusOne},
        NarrowingCase{"1 + 2^-40, a tie, rounds up in magnitude", MakeExtended(false, 0, kIntegerBit | 1u << 23),
                      kOneAndAStep},
        NarrowingCase{"-(1 + 2^-40) also rounds up in magnitude", MakeExtended(true, 0, kIntegerBit | 1u << 23),
                      Real48FromWords(0x0181, 0x0000, 0x8000)},
        NarrowingCase{"1 + 2^-41 rounds down", MakeExtended(false, 0, kIntegerBit | 1u << 22), kRealOne},
        NarrowingCase{"1 + 2^-40 - 2^-63, just below the tie, rounds down",
                      MakeExtended(false, 0, kIntegerBit | ((1u << 23) - 1)), kRealOne},
        NarrowingCase{"bits below the highest dropped one are ignored",
                      MakeExtended(false, 0, kIntegerBit | 1u << 24 | ((1u << 23) - 1)), kOneAndAStep},
        NarrowingCase{"a tie with an odd last bit also rounds up", MakeExtended(false, 0, kIntegerBit | 3u << 23),
                      Real48FromWords(0x0281, 0x0000, 0x0000)},
        NarrowingCase{"the carry goes into the exponent", MakeExtended(false, 0, 0xFFFFFFFFFF800000),
                      Real48FromWords(0x0082, 0x0000, 0x0000)},
        NarrowingCase{"2^-128 stays", PowerOfTwo(-128), kSmallestReal},
        NarrowingCase{"2^-129 is +0", PowerOfTwo(-129), kRealZero},
        NarrowingCase{"-2^-129 is +0", Negated(PowerOfTwo(-129)), kRealZero},
        NarrowingCase{"just below 2^-128 is +0, before any rounding", MakeExtended(false, -129, ~uint64_t{0}),
                      kRealZero},
        NarrowingCase{"-0 is +0", Extended{0, 0x8000}, kRealZero},
        NarrowingCase{"an extended denormal is +0", Extended{1, 0x0000}, kRealZero},
        NarrowingCase{"the largest stays", MakeExtended(false, 126, 0xFFFFFFFFFF000000), kLargestReal},
        NarrowingCase{"the largest, just below the tie", MakeExtended(false, 126, 0xFFFFFFFFFF7FFFFF), kLargestReal},
        NarrowingCase{"2^127 is too large", PowerOfTwo(127), std::nullopt},
        NarrowingCase{"-2^127 is too large", Negated(PowerOfTwo(127)), std::nullopt},
        NarrowingCase{"(2 - 2^-41) * 2^126 rounds past the largest", MakeExtended(false, 126, 0xFFFFFFFFFF800000),
                      std::nullopt},
        NarrowingCase{"an infinity is too large", Extended{kIntegerBit, 0x7FFF}, std::nullopt},
        NarrowingCase{"a not-a-number is too large", Extended{0xC000000000000000, 0xFFFF}, std::nullopt}));

TEST(Narrowing, DoublingOneReachesTwoToThe126ThenEnds)
{
    Real48 value = kRealOne;
    for (int step = 1; step <= 126; ++step)
        value = FromExtended(ExtendedMultiply(ToExtended(value), ExtendedFromInt(2)));
    // 129 + 126 = 255 is the last exponent byte, so the next doubling has nowhere to go.
    EXPECT_EQ(value.bytes[0], 255);
    EXPECT_EQ(ToExtended(value), PowerOfTwo(126));
    ExpectRunTimeError([&] { FromExtended(ExtendedMultiply(ToExtended(value), ExtendedFromInt(2))); },
                       kErrorFloatingPointOverflow, kAtNarrowing);
}

TEST(Narrowing, HalvingOneReachesTwoToTheMinus128ThenZero)
{
    Real48 value = kRealOne;
    for (int step = 1; step <= 128; ++step)
        value = FromExtended(ExtendedDivide(ToExtended(value), ExtendedFromInt(2)));
    EXPECT_EQ(value, kSmallestReal);
    EXPECT_EQ(FromExtended(ExtendedDivide(ToExtended(value), ExtendedFromInt(2))), kRealZero);
}

TEST(Narrowing, UndoesWidening)
{
    std::mt19937_64 random(48);
    for (int trial = 0; trial < 100000; ++trial) {
        Real48 value;
        const uint64_t bits = random();
        for (int index = 0; index < 6; ++index)
            value.bytes[index] = static_cast<uint8_t>(bits >> 8 * index);
        // About one pattern in 256 has a zero byte 0. Widening drops its sign and fraction, so it
        // comes back as plain zero.
        const Real48 expected = value.bytes[0] == 0 ? kRealZero : value;
        EXPECT_EQ(FromExtended(ToExtended(value)), expected);
    }
}

}  // namespace
