/*
 * Takes extended operands apart for the arithmetic and packs exact results again. UnpackOperand
 * rejects invalid encodings and normalizes denormals, so code working on parts sees one form of
 * nonzero value. RoundAndPack relies on bit 127 being set, which Normalize can bring about, and
 * rounds once, with ShiftRightJamming keeping lost bits visible to it.
 */
#include "core/extended_parts.h"
#include "core/arithmetic_errors.h"

#include <bit>

namespace {

constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

// Nearest, ties to even: the low 64 bits are what is rounded away.
bool RoundsUp(Uint128 significand)
{
    // A tie is exactly 2^63 here: kept bits ending in 01 then go up to 10, while those ending in
    // 10 stay.
    const uint64_t rest = static_cast<uint64_t>(significand);
    const bool odd = (significand >> 64 & 1) != 0;
    return rest > kIntegerBit || (rest == kIntegerBit && odd);
}

}  // namespace

bool IsValidOperand(Extended value)
{
    const int32_t exponent = ExtendedBiasedExponent(value);
    const bool unnormal = exponent != 0 && (value.significand & kIntegerBit) == 0;
    return exponent != kExtendedExponentLimit && !unnormal;
}

ExtendedParts UnpackOperand(Extended value, CodeLocation where)
{
    if (!IsValidOperand(value))
        AbortWithError(kErrorInvalidFloatingPointOperation, where);
    const bool negative = ExtendedIsNegative(value);
    const int32_t exponent = ExtendedBiasedExponent(value);
    if (exponent != 0 || value.significand == 0)
        return {negative, exponent, value.significand};
    // A denormal has exponent 1 and leading zeros; normalized, its exponent drops below 1.
    const int shift = std::countl_zero(value.significand);
    // Significand 2^62 gives shift 1, hence exponent 0 and significand 2^63.
    return {negative, 1 - shift, value.significand << shift};
}

Extended SignedZero(bool negative) { return PackExtended(negative, 0, 0); }

Extended RoundAndPack(bool negative, int32_t exponent, Uint128 significand, CodeLocation where)
{
    const bool denormal = exponent < 1;
    if (denormal) {
        // Denormals share the scale of exponent 1, so exponent 0 shifts by one place. Shifting
        // before rounding avoids rounding twice.
        significand = ShiftRightJamming(significand, 1 - exponent);
        exponent = 0;
    }
    uint64_t rounded = static_cast<uint64_t>(significand >> 64);
    if (RoundsUp(significand)) {
        ++rounded;
        if (rounded == 0) {  // carried out of the 64 bits: 1.000... one binade up
            rounded = kIntegerBit;
            ++exponent;
        }
    }
    if (denormal && (rounded & kIntegerBit) != 0)
        exponent = 1;  // rounded up to the smallest normal value
    // Tested after rounding, since a carry can lift 32766 to the limit.
    if (exponent >= kExtendedExponentLimit)
        AbortWithError(kErrorFloatingPointOverflow, where);
    return PackExtended(negative, exponent, rounded);
}

Uint128 ShiftRightJamming(Uint128 value, int32_t count)
{
    if (count == 0)
        return value;
    // Shifting a 128-bit value by 128 or more is undefined, so only the sticky bit is formed.
    if (count >= 128)
        return value != 0 ? 1 : 0;
    const Uint128 lost = value & ((Uint128{1} << count) - 1);
    return value >> count | (lost != 0 ? 1 : 0);
}

void Normalize(int32_t& exponent, Uint128& significand)
{
    const uint64_t high = static_cast<uint64_t>(significand >> 64);
    // With only bit 64 set, high is 1 and the shift is 63.
    const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(significand));
    significand <<= shift;
    exponent -= shift;
}
