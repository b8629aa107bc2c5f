#include "core/real48.h"

#include "platform/ending.h"

namespace {

// Byte 0 (bias 129) against the extended exponent (bias 16383).
constexpr int32_t kExponentShift = kExtendedBias - 129;
// The 40 kept bits (integer bit and 39 fraction bits) are significand bits 63 to 24.
constexpr int kDroppedBits = 24;
constexpr uint64_t kFractionMask = (uint64_t{1} << 39) - 1;

uint64_t Fraction(const Real48& value)
{
    uint64_t fraction = value.bytes[5] & 0x7F;
    for (int index = 4; index >= 1; --index)
        fraction = fraction << 8 | value.bytes[index];
    return fraction;
}

Real48 Pack(bool negative, int32_t exponent, uint64_t fraction)
{
    Real48 result;
    result.bytes[0] = static_cast<uint8_t>(exponent);
    for (int index = 1; index <= 5; ++index, fraction >>= 8)
        result.bytes[index] = static_cast<uint8_t>(fraction);
    if (negative)
        result.bytes[5] |= 0x80;
    return result;
}

}  // namespace

Extended ToExtended(Real48 value)
{
    const int32_t exponent = value.bytes[0];
    if (exponent == 0)
        return Extended{0, 0};
    const uint64_t significand = (uint64_t{1} << 63) | Fraction(value) << kDroppedBits;
    const bool negative = (value.bytes[5] & 0x80) != 0;
    return Extended{significand,
                    static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent + kExponentShift))};
}

bool TryFromExtended(Extended value, Real48& result)
{
    int32_t exponent = (value.signExponent & 0x7FFF) - kExponentShift;
    if (exponent <= 0) {  // tested before rounding: whatever is below 2^-128 is +0, sign dropped
        result = kRealZero;
        return true;
    }
    if (exponent > 255)
        return false;
    // Only the highest dropped bit decides: half away from zero, the bits below it ignored.
    uint64_t kept = value.significand >> kDroppedBits;
    if ((value.significand >> (kDroppedBits - 1) & 1) != 0)
        ++kept;
    if (kept >> 40 != 0) {  // carried out of the 40 bits: 1.000... one binade up
        kept >>= 1;
        ++exponent;
        if (exponent == 256)
            return false;
    }
    result = Pack((value.signExponent & 0x8000) != 0, exponent, kept & kFractionMask);
    return true;
}

Real48 FromExtended(Extended value)
{
    Real48 result;
    if (!TryFromExtended(value, result))
        AbortWithError(kErrorFloatingPointOverflow, kAtNarrowing);
    return result;
}
