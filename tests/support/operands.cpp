/*
 * Draws random extended values from one seeded generator: SixByte is the basic shape, Any combines
 * such values by arithmetic or builds other shapes, and Partner derives a second operand from the
 * first. Every draw advances the same generator, so adding or removing one changes the operands
 * that follow for a given seed.
 */
#include "tests/support/operands.h"

#include "tests/support/extended_values.h"

Extended IterationOperands::SixByte()
{
    if (generator() % 16 == 0)
        return Extended{0, 0};
    const uint64_t fraction = generator() >> 25;  // 39 bits
    const bool wholeRange = generator() % 4 == 0;
    // The whole range runs from -128 to 126; the other three draws in four stay between -20 and
    // 19.
    const int exponent =
        wholeRange ? 1 + static_cast<int>(generator() % 255) - 129 : static_cast<int>(generator() % 40) - 20;
    // The 39 random bits land in bits 24 to 62 under the integer bit, so the low 24 bits are zero.
    return Signed(kIntegerBit | fraction << 24, exponent);
}

Extended IterationOperands::Any()
{
    switch (generator() % 9) {
    case 0:
        return SixByte();
    case 1:
        return ExtendedMultiply(SixByte(), SixByte());
    case 2:
        return ExtendedAdd(SixByte(), Near(SixByte()));
    case 3:
        return ExtendedSubtract(SixByte(), Near(SixByte()));
    case 4:
        return ExtendedSubtract(ExtendedMultiply(SixByte(), SixByte()), ExtendedMultiply(SixByte(), SixByte()));
    case 5:
        return ExtendedDivide(generator() % 2 == 0 ? SixByte() : ExtendedMultiply(SixByte(), SixByte()),
                              ExtendedFromInt(100));
    case 6:
        return NearSixByteTie();
    case 7:
        return Signed(generator() | kIntegerBit, static_cast<int>(generator() % 300) - 150);
    default:
        return ExtendedFromInt(static_cast<int16_t>(generator()));
    }
}

Extended IterationOperands::Partner(Extended a)
{
    switch (generator() % 4) {
    case 0:
        return Any();
    case 1:
        return Near(a);
    case 2:
        // Added to a, this nearly cancels and leaves only low bits.
        return Negated(Near(a));
    default:
        // The shift runs from -70 to 69, past the 64 bits of the significand, so one operand can
        // lie wholly below the other's last bit.
        return Scaled(Near(a), static_cast<int>(generator() % 140) - 70);
    }
}

Extended IterationOperands::Near(Extended value)
{
    // A zero must return here, because setting the integer bit below would make it another number.
    if (value.significand == 0)
        return value;
    const uint64_t bits = generator();
    switch (bits % 3) {
    case 0:
        return Scaled(value, static_cast<int>(bits >> 8) % 5 - 2);
    case 1:
        // The mask covers the lowest 0 to 31 bits: a draw of 3 gives the mask 7, so only the last
        // three bits can change.
        value.significand ^= (bits >> 8) & ((uint64_t{1} << (bits >> 2 & 31)) - 1);
        break;
    default:
        value.significand += generator() >> (generator() % 64);
        break;
    }
    // The addition can carry out of the top bit and wrap; setting that bit again keeps the
    // significand normalized.
    value.significand |= kIntegerBit;
    return value;
}

Extended IterationOperands::Signed(uint64_t significand, int exponent)
{
    return MakeExtended(generator() % 2 == 0, exponent, significand);
}

Extended IterationOperands::Scaled(Extended value, int shift)
{
    const int exponent = ExtendedBiasedExponent(value) + shift;
    // A shift that would leave the normal exponents is dropped and the value returned unchanged.
    if (value.significand == 0 || exponent < 1 || exponent >= kExtendedExponentLimit)
        return value;
    return PackExtended(ExtendedIsNegative(value), exponent, value.significand);
}

// A significand whose bit 23 is the tie bit of the six-byte narrowing, with the bits below it at or next
// to a tie; or one at and around the 64-bit rounding's tie near 1.
Extended IterationOperands::NearSixByteTie()
{
    constexpr uint64_t kBelow[] = {0, 1, 0x7FFFFF, 0x7FFFFE, 0x400000};
    if (generator() % 2 == 0) {
        // The low 24 bits become 0x800000, the tie itself, or 0x7FFFFF or 0x7FFFFE just below it.
        const uint64_t low = generator() % 3 == 0 ? uint64_t{1} << 23 : (uint64_t{1} << 23) - (generator() % 3);
        return Signed(kIntegerBit | (generator() & ~uint64_t{0xFFFFFF}) | low, static_cast<int>(generator() % 8) - 4);
    }
    Extended value = SixByte();
    if (value.significand == 0)
        return value;
    // With bit 23 set, a 1 below it gives 0x800001, just above the tie; with it clear, 0x7FFFFF
    // stays just below.
    value.significand |= (generator() % 2) << 23;
    value.significand |= kBelow[generator() % 5];
    return value;
}

// The build sets the divisor: 10 under the sanitizers, 1 otherwise.
int64_t RandomOperandCount(int64_t plainBuild) { return plainBuild / MANDEL48_OPERAND_DIVISOR; }
