/*
 * Checks the software extended arithmetic against results worked out by hand, with no x87 needed.
 * Tables of operands and expected results feed a few parameterised tests: one for values, one for
 * ordering and one for endings. The value test calls the operation through a function pointer, so
 * add, subtract, multiply and divide share one body. The ending test relies on ExpectRunTimeError,
 * which catches the ProgramEnd an operation throws and checks its number and location. Cases share
 * only constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/arithmetic_errors.h"
#include "core/extended.h"
#include "tests/support/extended_values.h"

namespace {

// As a significand this is 2 - 2^-63, the largest below 2. It is odd, so a tie just above it
// rounds up and carries into the next exponent.
constexpr uint64_t kAllOnes = ~uint64_t{0};

constexpr Extended kZero{0, 0};
// Differs from kZero only in the sign bit, the top bit of signExponent.
constexpr Extended kMinusZero{0, 0x8000};
constexpr Extended kOne = PowerOfTwo(0);
// Exponent field 0x7FFE is the highest one for finite numbers, which gives (2 - 2^-63) * 2^16383.
constexpr Extended kLargest{kAllOnes, 0x7FFE};
// Exponent field 1 stands for 2^(1 - 16383) = 2^-16382.
constexpr Extended kSmallestNormal{kIntegerBit, 0x0001};
// Field 0 uses the same scale as field 1, so the lowest significand bit is worth 2^(-16382 - 63) =
// 2^-16445.
constexpr Extended kSmallestDenormal{1, 0x0000};
constexpr Extended kInfinity{kIntegerBit, 0x7FFF};
// The maximum exponent with a bit set below the integer bit marks a not-a-number; infinity has the
// integer bit alone.
constexpr Extended kNotANumber{0xC000000000000000, 0x7FFF};
// It has the exponent field of 1 but a clear integer bit. The x87 format allows that only with
// exponent field 0, so the arithmetic must refuse it as an invalid operand.
constexpr Extended kUnnormal{0x4000000000000000, 0x3FFF};

Extended Int(int32_t value) { return ExtendedFromInt(value); }

using Operation = Extended (*)(Extended, Extended);

// One row of a value table. The text in what is printed as the parameter, so a failing row can be
// found by its name.
struct OperationCase {
    const char* what;
    Operation operation;
    Extended a;
    Extended b;
    Extended expected;
};

// Without this GoogleTest would print the parameter as raw bytes.
void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.what; }

class ExtendedOperation : public ::testing::TestWithParam<OperationCase> {};

// Serves the Add, Subtract, Multiply, Divide and Denormal tables below; a new row needs no new
// test code.
TEST_P(ExtendedOperation, RoundsToNearestEven)
{
    const OperationCase& c = GetParam();
    EXPECT_EQ(c.operation(c.a, c.b), c.expected);
}

// From 2^64 up, neighbouring values are 2 apart. So 2^64 + 1 is a tie and goes to the even 2^64,
// while 2^64 + 3 lies between + 2 and + 4 and goes to + 4, whose last bit is 0. Adding 1 + 2^-10
// is just past the tie and rounds up to 2^64 + 2. Opposite values sum to +0, and only -0 + -0
// keeps the minus sign.
INSTANTIATE_TEST_SUITE_P(
    Add, ExtendedOperation,
    ::testing::Values(
        OperationCase{"1 + 1 = 2", ExtendedAdd, kOne, kOne, PowerOfTwo(1)},
        OperationCase{"2^63 + 1 is exact", ExtendedAdd, PowerOfTwo(63), kOne, MakeExtended(false, 63, kIntegerBit | 1)},
        OperationCase{"2^64 + 2 is exact", ExtendedAdd, PowerOfTwo(64), PowerOfTwo(1),
                      MakeExtended(false, 64, kIntegerBit | 1)},
        OperationCase{"2^64 + 1 ties to the even 2^64", ExtendedAdd, PowerOfTwo(64), kOne, PowerOfTwo(64)},
        OperationCase{"2^64 + 3 ties to the even 2^64 + 4", ExtendedAdd, PowerOfTwo(64), Int(3),
                      MakeExtended(false, 64, kIntegerBit | 2)},
        OperationCase{"just above a tie rounds up", ExtendedAdd, PowerOfTwo(64),
                      MakeExtended(false, 0, kIntegerBit | uint64_t{1} << 53),
                      MakeExtended(false, 64, kIntegerBit | 1)},
        OperationCase{"a tie at the top carries into the next binade", ExtendedAdd, MakeExtended(false, 0, kAllOnes),
                      PowerOfTwo(-64), PowerOfTwo(1)},
        OperationCase{"different signs", ExtendedAdd, Int(-5), Int(3), Int(-2)},
        OperationCase{"x + -x = +0", ExtendedAdd, Int(-7), Int(7), kZero},
        OperationCase{"-0 + -0 = -0", ExtendedAdd, kMinusZero, kMinusZero, kMinusZero},
        OperationCase{"+0 + -0 = +0", ExtendedAdd, kZero, kMinusZero, kZero},
        OperationCase{"-0 + x = x", ExtendedAdd, kMinusZero, Int(-9), Int(-9)},
        OperationCase{"far smaller operand only rounds", ExtendedAdd, kOne, PowerOfTwo(-200), kOne}));

// Below a power of two the spacing halves, which these rows probe. Just under 1 it is 2^-64:
// subtracting 2^-65 is half a step and ties back to 1, while 3 * 2^-66 is three quarters of a step
// and reaches 1 - 2^-64. The cancellation rows leave a single low bit that has to be shifted up to
// the integer bit, with the exponent lowered to match.
INSTANTIATE_TEST_SUITE_P(
    Subtract, ExtendedOperation,
    ::testing::Values(OperationCase{"3 - 5 = -2", ExtendedSubtract, Int(3), Int(5), Int(-2)},
                      OperationCase{"cancellation to 2^-63", ExtendedSubtract, MakeExtended(false, 0, kIntegerBit | 1),
                                    kOne, PowerOfTwo(-63)},
                      OperationCase{"cancellation to 2^-64", ExtendedSubtract, kOne, MakeExtended(false, -1, kAllOnes),
                                    PowerOfTwo(-64)},
                      OperationCase{"1 - 2^-65 ties to the even 1", ExtendedSubtract, kOne, PowerOfTwo(-65), kOne},
                      OperationCase{"1 - 3 * 2^-66 rounds to 1 - 2^-64", ExtendedSubtract, kOne,
                                    MakeExtended(false, -65, 0xC000000000000000), MakeExtended(false, -1, kAllOnes)},
                      OperationCase{"2^64 - 1/2 ties to the even 2^64", ExtendedSubtract, PowerOfTwo(64),
                                    PowerOfTwo(-1), PowerOfTwo(64)},
                      OperationCase{"x - x = +0", ExtendedSubtract, Int(12345), Int(12345), kZero},
                      OperationCase{"-x - -x = +0", ExtendedSubtract, Int(-12345), Int(-12345), kZero},
                      OperationCase{"-0 - +0 = -0", ExtendedSubtract, kMinusZero, kZero, kMinusZero},
                      OperationCase{"+0 - +0 = +0", ExtendedSubtract, kZero, kZero, kZero},
                      OperationCase{"0 - x = -x", ExtendedSubtract, kZero, Int(4), Int(-4)}));

// (2^32 + 1)^2 = 2^64 + 2^33 + 1 lies halfway between two values 2 apart; the lower has an even
// significand and wins. (2^32 + 1)(2^32 + 3) = 2^64 + 2^34 + 3 is also a tie, but there the upper
// one is even. 2^80 - 1 needs 80 one bits, so rounding to 64 carries all the way to 2^80. A zero
// product still takes its sign from both operands.
INSTANTIATE_TEST_SUITE_P(
    Multiply, ExtendedOperation,
    ::testing::Values(OperationCase{"3 * 7 = 21", ExtendedMultiply, Int(3), Int(7), Int(21)},
                      OperationCase{"-3 * 7 = -21", ExtendedMultiply, Int(-3), Int(7), Int(-21)},
                      OperationCase{"-3 * -7 = 21", ExtendedMultiply, Int(-3), Int(-7), Int(21)},
                      OperationCase{"-0 * 5 = -0", ExtendedMultiply, kMinusZero, Int(5), kMinusZero},
                      OperationCase{"0 * -5 = -0", ExtendedMultiply, kZero, Int(-5), kMinusZero},
                      OperationCase{"(2^32 + 1)^2 ties to even, down", ExtendedMultiply,
                                    MakeExtended(false, 32, kIntegerBit | uint64_t{1} << 31),
                                    MakeExtended(false, 32, kIntegerBit | uint64_t{1} << 31),
                                    Extended{0x8000000100000000, 0x403F}},
                      OperationCase{"(2^32 + 1)(2^32 + 3) ties to even, up", ExtendedMultiply,
                                    MakeExtended(false, 32, kIntegerBit | uint64_t{1} << 31),
                                    MakeExtended(false, 32, kIntegerBit | uint64_t{3} << 31),
                                    Extended{0x8000000200000002, 0x403F}},
                      OperationCase{"(2^40 + 1)(2^40 - 1) = 2^80 - 1 rounds to 2^80", ExtendedMultiply,
                                    MakeExtended(false, 40, kIntegerBit | uint64_t{1} << 23),
                                    MakeExtended(false, 39, 0xFFFFFFFFFF000000), PowerOfTwo(80)},
                      OperationCase{"by 2 is exact", ExtendedMultiply, MakeExtended(true, 126, kAllOnes), Int(2),
                                    MakeExtended(true, 127, kAllOnes)}));

// The repeating fractions show both rounding directions. For 7 / 100 the hexadecimal digits go on
// ...5C28 and then F5, so the last place rises to 29; for 3 / 100 they go on ...C28F and then 5C,
// so it stays. 1 / 3 and 2 / 3 share a significand and differ by one in the exponent.
INSTANTIATE_TEST_SUITE_P(
    Divide, ExtendedOperation,
    ::testing::Values(
        OperationCase{"21 / 7 = 3", ExtendedDivide, Int(21), Int(7), Int(3)},
        OperationCase{"1 / 3", ExtendedDivide, kOne, Int(3), Extended{0xAAAAAAAAAAAAAAAB, 0x3FFD}},
        OperationCase{"2 / 3", ExtendedDivide, Int(2), Int(3), Extended{0xAAAAAAAAAAAAAAAB, 0x3FFE}},
        OperationCase{"1 / 100", ExtendedDivide, kOne, Int(100), Extended{0xA3D70A3D70A3D70A, 0x3FF8}},
        OperationCase{"3 / 100", ExtendedDivide, Int(3), Int(100), Extended{0xF5C28F5C28F5C28F, 0x3FF9}},
        OperationCase{"7 / 100", ExtendedDivide, Int(7), Int(100), Extended{0x8F5C28F5C28F5C29, 0x3FFB}},
        OperationCase{"-99 / 100", ExtendedDivide, Int(-99), Int(100), Extended{0xFD70A3D70A3D70A4, 0xBFFE}},
        OperationCase{"-320 / 100 = -3.2", ExtendedDivide, Int(-320), Int(100), Extended{0xCCCCCCCCCCCCCCCD, 0xC000}},
        OperationCase{"12345 / 100", ExtendedDivide, Int(12345), Int(100), Extended{0xF6E6666666666666, 0x4005}},
        // The first 128 quotient bits end exactly on a tie; only the remainder shows the value is above it.
        OperationCase{"just above a tie the remainder decides", ExtendedDivide,
                      MakeExtended(false, 0, 0xEAAAAAAAAAAAAAB0), MakeExtended(false, 0, 0x8000000000000003),
                      MakeExtended(false, 0, 0xEAAAAAAAAAAAAAAB)},
        OperationCase{"0 / -5 = -0", ExtendedDivide, kZero, Int(-5), kMinusZero},
        OperationCase{"by 2 is exact", ExtendedDivide, PowerOfTwo(-127), Int(2), PowerOfTwo(-128)}));

INSTANTIATE_TEST_SUITE_P(
    Denormal, ExtendedOperation,
    ::testing::Values(
        OperationCase{"half the smallest normal", ExtendedDivide, kSmallestNormal, Int(2),
                      Extended{kIntegerBit >> 1, 0}},
        OperationCase{"the smallest denormal", ExtendedMultiply, kSmallestNormal, PowerOfTwo(-63), kSmallestDenormal},
        OperationCase{"half the smallest denormal ties to the even +0", ExtendedDivide, kSmallestDenormal, Int(2),
                      kZero},
        OperationCase{"a negative one to -0", ExtendedDivide, Negated(kSmallestDenormal), Int(3), kMinusZero},
        OperationCase{"1.5 smallest denormals tie to the even 2", ExtendedMultiply, kSmallestDenormal,
                      MakeExtended(false, 0, 0xC000000000000000), Extended{2, 0}},
        OperationCase{"rounding up to the smallest normal", ExtendedDivide, Extended{kAllOnes, 0x0001}, Int(2),
                      kSmallestNormal},
        OperationCase{"smallest normal minus smallest denormal", ExtendedSubtract, kSmallestNormal, kSmallestDenormal,
                      Extended{kIntegerBit - 1, 0}},
        OperationCase{"two denormals sum to a normal", ExtendedAdd, Extended{kIntegerBit >> 1, 0},
                      Extended{kIntegerBit >> 1, 0}, kSmallestNormal},
        OperationCase{"a denormal operand", ExtendedMultiply, Extended{kIntegerBit >> 1, 0}, PowerOfTwo(1),
                      kSmallestNormal},
        OperationCase{"a denormal plus zero", ExtendedAdd, kSmallestDenormal, kMinusZero, kSmallestDenormal},
        OperationCase{"zero minus a denormal", ExtendedSubtract, kZero, kSmallestDenormal, Negated(kSmallestDenormal)},
        OperationCase{"a pseudo-denormal operand counts as exponent 1", ExtendedAdd, Extended{kIntegerBit, 0}, kZero,
                      kSmallestNormal},
        OperationCase{"far below the denormals is +0", ExtendedMultiply, PowerOfTwo(-9000), PowerOfTwo(-9000), kZero},
        OperationCase{"or -0", ExtendedMultiply, PowerOfTwo(-9000), Negated(PowerOfTwo(-9000)), kMinusZero}));

// A 32-bit integer always fits the 64-bit significand, so no rounding is allowed here.
TEST(ExtendedFromInt, IsExact)
{
    EXPECT_EQ(ExtendedFromInt(0), kZero);
    EXPECT_EQ(ExtendedFromInt(1), kOne);
    EXPECT_EQ(ExtendedFromInt(-1), Negated(kOne));
    // 100 is 1.5625 * 2^6, and 0xC8 is 200, that is 1.5625 * 128, moved to the top of the
    // significand.
    EXPECT_EQ(ExtendedFromInt(100), MakeExtended(false, 6, 0xC800000000000000));
    EXPECT_EQ(ExtendedFromInt(-160), MakeExtended(true, 7, 0xA000000000000000));
    // 2^31 - 1 is 31 one bits; shifted up to the integer bit they become 0xFFFFFFFE00000000 with
    // exponent 30.
    EXPECT_EQ(ExtendedFromInt(std::numeric_limits<int32_t>::max()), MakeExtended(false, 30, 0xFFFFFFFE00000000));
    // The magnitude 2^31 does not fit an int32_t, so a conversion that negated the value in that
    // type would overflow on this input.
    EXPECT_EQ(ExtendedFromInt(std::numeric_limits<int32_t>::min()), Negated(PowerOfTwo(31)));
}

struct CompareCase {
    const char* what;
    Extended a;
    Extended b;
    // Exactly -1, 0 or 1 for a against b, since the test compares the number and not just its
    // sign.
    int expected;
};

void PrintTo(const CompareCase& c, std::ostream* out) { *out << c.what; }

class ExtendedCompareCases : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ExtendedCompareCases, OrdersValues)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(ExtendedCompare(c.a, c.b), c.expected);
    // Swapping the operands must flip the result, so every row also tests the opposite order and
    // needs no mirrored twin; 0 stays 0 for equal values.
    EXPECT_EQ(ExtendedCompare(c.b, c.a), -c.expected);
}

// The rows cover what a plain comparison of the bits would get wrong: the two zeros are equal, a
// larger magnitude is smaller when negative, and a pseudo-denormal with exponent field 0 equals
// the smallest normal with field 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedCompareCases,
    ::testing::Values(CompareCase{"+0 equals -0", kZero, kMinusZero, 0}, CompareCase{"equal values", Int(4), Int(4), 0},
                      CompareCase{"1 < 2", kOne, Int(2), -1}, CompareCase{"-1 > -2", Int(-1), Int(-2), 1},
                      CompareCase{"-0 > -5", kMinusZero, Int(-5), 1}, CompareCase{"+0 < 5", kZero, Int(5), -1},
                      CompareCase{"5 > -5", Int(5), Int(-5), 1},
                      CompareCase{"same exponent, last bit", MakeExtended(false, 2, kIntegerBit | 1), Int(4), 1},
                      CompareCase{"smallest denormal > +0", kSmallestDenormal, kZero, 1},
                      CompareCase{"pseudo-denormal equals smallest normal", Extended{kIntegerBit, 0}, kSmallestNormal,
                                  0},
                      CompareCase{"denormal < normal", Extended{kIntegerBit - 1, 0}, kSmallestNormal, -1},
                      CompareCase{"largest > 2^16000", kLargest, PowerOfTwo(16000), 1}));

struct ErrorCase {
    const char* what;
    Extended (*operation)(Extended, Extended);
    Extended a;
    Extended b;
    // The run-time error number, which ProgramEnd carries as its exit code.
    uint8_t number;
    // Tells the operations apart, because several of them end with the same error number.
    CodeLocation where;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.what; }

class ExtendedError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ExtendedError, EndsTheProgram)
{
    const ErrorCase& c = GetParam();
    // The result is dropped on purpose: the operation has to throw, and one that returns fails the
    // check that the program ended.
    ExpectRunTimeError([&] { c.operation(c.a, c.b); }, c.number, c.where);
}

// Gives the integer comparison the signature ErrorCase needs. With a not-a-number, ExtendedCompare
// must end the program before the conversion is reached.
Extended Compared(Extended a, Extended b) { return ExtendedFromInt(ExtendedCompare(a, b)); }

// Infinities, not-a-numbers and unnormals are invalid as operands, so even 1 / infinity ends
// instead of giving 0. A zero divisor makes two cases: 0 / 0 is an invalid operation, any other
// finite number over zero is a division by zero. Adding 2^(16383 - 64) to the largest value is
// half a step; the tie goes to the even neighbour, 2^16384, which is out of range, so rounding
// alone causes the overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedError,
    ::testing::Values(
        ErrorCase{"not-a-number added", ExtendedAdd, kOne, kNotANumber, kErrorInvalidFloatingPointOperation,
                  kAtExtendedAdd},
        ErrorCase{"infinity subtracted", ExtendedSubtract, kInfinity, kOne, kErrorInvalidFloatingPointOperation,
                  kAtExtendedSubtract},
        ErrorCase{"unnormal multiplied", ExtendedMultiply, kUnnormal, kOne, kErrorInvalidFloatingPointOperation,
                  kAtExtendedMultiply},
        ErrorCase{"infinity divided", ExtendedDivide, kOne, kInfinity, kErrorInvalidFloatingPointOperation,
                  kAtExtendedDivide},
        ErrorCase{"not-a-number compared", Compared, kNotANumber, kOne, kErrorInvalidFloatingPointOperation,
                  kAtExtendedCompare},
        ErrorCase{"0 / 0", ExtendedDivide, kZero, kMinusZero, kErrorInvalidFloatingPointOperation, kAtExtendedDivide},
        ErrorCase{"1 / 0", ExtendedDivide, kOne, kZero, kErrorDivisionByZero, kAtExtendedDivide},
        ErrorCase{"-1 / -0", ExtendedDivide, Int(-1), kMinusZero, kErrorDivisionByZero, kAtExtendedDivide},
        ErrorCase{"largest + largest", ExtendedAdd, kLargest, kLargest, kErrorFloatingPointOverflow, kAtExtendedAdd},
        ErrorCase{"largest + half an ulp rounds past it", ExtendedAdd, kLargest, PowerOfTwo(16383 - 64),
                  kErrorFloatingPointOverflow, kAtExtendedAdd},
        ErrorCase{"-largest - largest", ExtendedSubtract, Negated(kLargest), kLargest, kErrorFloatingPointOverflow,
                  kAtExtendedSubtract},
        ErrorCase{"largest * 2", ExtendedMultiply, kLargest, Int(2), kErrorFloatingPointOverflow, kAtExtendedMultiply},
        ErrorCase{"largest / 0.5", ExtendedDivide, kLargest, PowerOfTwo(-1), kErrorFloatingPointOverflow,
                  kAtExtendedDivide}));

// A plain test can share this name because GoogleTest lists the parameterised ones under
// Cases/ExtendedError.
TEST(ExtendedError, JustBelowTheOverflowIsFine)
{
    // 2^(16383 - 65) is a quarter of a step at this size, so the sum rounds back to the largest
    // value; twice as much would overflow.
    EXPECT_EQ(ExtendedAdd(kLargest, PowerOfTwo(16383 - 65)), kLargest);
    // Doubling only raises the exponent from 16382 to 16383, the last one allowed, and leaves the
    // all-ones significand exact.
    EXPECT_EQ(ExtendedMultiply(MakeExtended(false, 16382, kAllOnes), Int(2)), kLargest);
}

}  // namespace
