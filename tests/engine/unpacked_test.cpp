// The unpacked arithmetic of the fast count against the software extended operations, bit for bit, on
// operands shaped like the iteration's: six-byte values, their squares and products, sums and
// differences of nearby values (cancellation), values at six-byte ties, zero.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "core/extended_parts.h"
#include "core/real48.h"
#include "engine/unpacked_add.h"
#include "engine/unpacked_multiply.h"
#include "engine/unpacked_narrow.h"
#include "engine/unpacked_narrow_sum.h"
#include "tests/support/extended_values.h"
#include "tests/support/operands.h"

namespace {

// Zeros of either sign are all zero for the iteration: compare values, with +0 for every zero.
Extended Canonical(Extended value) { return value.significand == 0 ? Extended{0, 0} : value; }

// The narrowed sum against the software sum narrowed: the same six bytes, or too large for both.
::testing::AssertionResult NarrowsAsTheSoftwareSum(Extended a, Extended b)
{
    Real48 expected;
    const bool fits = TryFromExtended(ExtendedAdd(a, b), expected);
    bool tooLarge = false;
    const PackedReal narrowed = UnpackedNarrowSum(ToUnpacked(a), ToUnpacked(b), tooLarge);
    if (tooLarge != !fits)
        return ::testing::AssertionFailure() << "too large: " << tooLarge;
    if (fits && !(FromUnpacked(UnpackedFromPacked(narrowed)) == ToExtended(expected)))
        return ::testing::AssertionFailure() << "narrowed to " << std::hex << narrowed;
    return ::testing::AssertionSuccess();
}

TEST(UnpackedArithmetic, RoundTripsExtendedValues)
{
    IterationOperands operands{48};
    for (int trial = 0; trial < 10000; ++trial) {
        const Extended value = Canonical(operands.Any());
        ASSERT_EQ(FromUnpacked(ToUnpacked(value)), value);
    }
}

TEST(UnpackedArithmetic, OperationsGiveTheSoftwareBits)
{
    IterationOperands operands{48};
    const int64_t count = RandomOperandCount(2'000'000);
    for (int64_t trial = 0; trial < count; ++trial) {
        const Extended a = operands.Any();
        const Extended b = trial % 4 == 0 ? operands.Near(a) : operands.Any();
        const Unpacked wa = ToUnpacked(a);
        const Unpacked wb = ToUnpacked(b);
        ASSERT_EQ(Canonical(FromUnpacked(UnpackedAdd(wa, wb))), Canonical(ExtendedAdd(a, b))) << trial;
        ASSERT_EQ(Canonical(FromUnpacked(UnpackedSubtract(wa, wb))), Canonical(ExtendedSubtract(a, b))) << trial;
        ASSERT_EQ(Canonical(FromUnpacked(UnpackedMultiply(wa, wb))), Canonical(ExtendedMultiply(a, b))) << trial;
        ASSERT_EQ(Canonical(FromUnpacked(UnpackedDouble(wa))), Canonical(ExtendedMultiply(a, ExtendedFromInt(2))))
            << trial;
        ASSERT_TRUE(NarrowsAsTheSoftwareSum(a, b)) << trial;
    }
}

// Sums at every distance of the exponents up to past the 128 bits of the exact sum: carries out of the
// top (all-ones significands), ties and near-ties of the 64-bit rounding (a smaller operand whose last
// bit falls just below the sum), cancellation at equal exponents where the smaller significand may be
// on either side, and the sticky bits of operands shifted out.
TEST(UnpackedArithmetic, AdditionEdgesGiveTheSoftwareBits)
{
    std::mt19937_64 random{64};
    const auto significand = [&](int kind) -> uint64_t {
        switch (kind) {
        case 0:
            return kUnpackedIntegerBit;
        case 1:
            return kUnpackedIntegerBit | 1;
        case 2:
            return ~uint64_t{0};
        case 3:
            return kUnpackedIntegerBit | (random() & ~uint64_t{0xFFFFFF});  // a six-byte value
        case 4:
            return ~uint64_t{0} << (random() % 64);
        case 5:  // at and around a six-byte tie: bits 23 to 0 near 0x800000 or 0x7FFFFF
            return kUnpackedIntegerBit | (random() & ~uint64_t{0xFFFFFF}) | (0x7FFFFF + random() % 3);
        default:
            return kUnpackedIntegerBit | random();
        }
    };
    for (int distance = 0; distance <= 140; ++distance) {
        for (int trial = 0; trial < 490; ++trial) {
            const Extended a =
                MakeExtended(trial % 2 != 0, static_cast<int>(random() % 16) - 8, significand(trial / 2 % 7));
            const int exponentB = ExtendedBiasedExponent(a) - kExtendedBias - distance;
            const Extended b = MakeExtended(trial / 12 % 2 != 0, exponentB, significand(trial / 14 % 7));
            const Unpacked wa = ToUnpacked(a);
            const Unpacked wb = ToUnpacked(b);
            ASSERT_EQ(Canonical(FromUnpacked(UnpackedAdd(wa, wb))), Canonical(ExtendedAdd(a, b)))
                << distance << " " << trial;
            ASSERT_EQ(Canonical(FromUnpacked(UnpackedAdd(wb, wa))), Canonical(ExtendedAdd(b, a)))
                << distance << " " << trial;
            ASSERT_EQ(Canonical(FromUnpacked(UnpackedSubtract(wa, wb))), Canonical(ExtendedSubtract(a, b)))
                << distance << " " << trial;
            ASSERT_EQ(Canonical(FromUnpacked(UnpackedSubtract(wb, wa))), Canonical(ExtendedSubtract(b, a)))
                << distance << " " << trial;
            ASSERT_TRUE(NarrowsAsTheSoftwareSum(a, b)) << distance << " " << trial;
            ASSERT_TRUE(NarrowsAsTheSoftwareSum(b, a)) << distance << " " << trial;
        }
    }
}

TEST(UnpackedArithmetic, NarrowingGivesTheSixByteBits)
{
    IterationOperands operands{48};
    const int64_t count = RandomOperandCount(2'000'000) / 4;
    for (int64_t trial = 0; trial < count; ++trial) {
        Extended value = operands.Any();
        if (trial % 3 == 0)  // out to the ends of the six-byte range and past them
            value = PackExtended(ExtendedIsNegative(value), kExtendedBias - 135 + static_cast<int>(trial % 270),
                                 value.significand);
        if (value.significand == 0)
            value = PackExtended(ExtendedIsNegative(value), 0, 0);
        Real48 expected;
        const bool fits = TryFromExtended(value, expected);
        bool tooLarge = false;
        const PackedReal narrowed = UnpackedNarrow(ToUnpacked(value), tooLarge);
        ASSERT_EQ(tooLarge, !fits) << trial;
        if (fits) {
            ASSERT_EQ(FromUnpacked(UnpackedFromPacked(narrowed)), ToExtended(expected)) << trial;
        }
    }
}

struct NarrowingCase {
    Extended value;
    bool fits;
};

TEST(UnpackedArithmetic, NarrowingEdges)
{
    const NarrowingCase cases[] = {
        {MakeExtended(false, 0, kUnpackedIntegerBit | 1u << 23), true},         // a tie: up in magnitude
        {MakeExtended(true, 0, kUnpackedIntegerBit | ((1u << 23) - 1)), true},  // just below: down
        {MakeExtended(false, -129, ~uint64_t{0}), true},                        // below 2^-128 before rounding: +0
        {MakeExtended(true, -128, kUnpackedIntegerBit), true},
        {MakeExtended(false, 126, 0xFFFFFFFFFF000000), true},   // the largest six-byte value
        {MakeExtended(false, 126, 0xFFFFFFFFFF800000), false},  // rounds past it
        {MakeExtended(true, 127, kUnpackedIntegerBit), false},
        {Extended{0, 0x8000}, true},
    };
    for (const NarrowingCase& c : cases) {
        Real48 expected;
        ASSERT_EQ(TryFromExtended(c.value, expected), c.fits);
        bool tooLarge = false;
        const PackedReal narrowed = UnpackedNarrow(ToUnpacked(c.value), tooLarge);
        ASSERT_EQ(tooLarge, !c.fits);
        if (c.fits) {
            EXPECT_EQ(FromUnpacked(UnpackedFromPacked(narrowed)), ToExtended(expected));
        }
    }
}

}  // namespace
