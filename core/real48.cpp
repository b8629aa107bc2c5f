#include "core/real48.h"
#include "core/arithmetic_errors.h"
#include "core/extended_parts.h"

namespace {

// The 40 kept bits (integer bit and 39 fraction bits) are significand bits 63 to 24.
constexpr int kDroppedBits = 24;
constexpr uint64_t kFractionMask = (uint64_t{1} << 39) - 1;
constexpr uint64_t kSignBit = uint64_t{1} << 47;
// What the narrowing gives for a value too large for six bytes: no six-byte value has these bits.
constexpr uint64_t kTooLarge = ~uint64_t{0};

Real48 FromBits(uint64_t bits)
{
    return Real48FromWords(static_cast<uint16_t>(bits), static_cast<uint16_t>(bits >> 16),
                           static_cast<uint16_t>(bits >> 32));
}

uint64_t NarrowedBits(Extended value)
{
    int32_t exponent = ExtendedBiasedExponent(value) - kReal48ExponentShift;
    if (exponent <= 0)  // tested before rounding: whatever is below 2^-128 is +0, sign dropped
        return 0;
    if (exponent > 255)
        return kTooLarge;
    // Only the highest dropped bit decides: half away from zero, the bits below it ignored.
    uint64_t kept = value.significand >> kDroppedBits;
    if ((value.significand >> (kDroppedBits - 1) & 1) != 0)
        ++kept;
    if (kept >> 40 != 0) {  // carried out of the 40 bits: 1.000... one binade up
        kept >>= 1;
        ++exponent;
        if (exponent == 256)
            return kTooLarge;
    }
    const uint64_t sign = ExtendedIsNegative(value) ? kSignBit : 0;
    return sign | (kept & kFractionMask) << 8 | static_cast<uint64_t>(exponent);
}

}  // namespace

Extended ToExtended(Real48 value)
{
    const uint64_t bits = Real48Bits(value);
    const int32_t exponent = static_cast<int32_t>(bits & 0xFF);
    if (exponent == 0)
        return Extended{0, 0};
    const uint64_t significand = (uint64_t{1} << 63) | (bits >> 8 & kFractionMask) << kDroppedBits;
    return PackExtended((bits & kSignBit) != 0, exponent + kReal48ExponentShift, significand);
}

bool TryFromExtended(Extended value, Real48& result)
{
    const uint64_t bits = NarrowedBits(value);
    if (bits == kTooLarge)
        return false;
    result = FromBits(bits);
    return true;
}

Real48 FromExtended(Extended value)
{
    const uint64_t bits = NarrowedBits(value);
    if (bits == kTooLarge)
        AbortWithError(kErrorFloatingPointOverflow, kAtNarrowing);
    return FromBits(bits);
}
