/*
 * Adds two numbers of either sign in 128 bits: the smaller magnitude is aligned to the larger, the
 * two are added or subtracted, and the result is rounded once. The caller's location travels
 * along, so that an error names its operation.
 */
#include <utility>

#include "core/arithmetic_errors.h"
#include "core/extended_parts.h"

namespace {

bool MagnitudeLess(ExtendedParts a, ExtendedParts b)
{
    // Comparing exponents first is valid only for normalized significands, so zeros must be
    // handled before this.
    return a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
}

}  // namespace

Extended AddParts(ExtendedParts a, ExtendedParts b, CodeLocation where)
{
    if (IsZero(a) && IsZero(b))
        return SignedZero(a.negative && b.negative);  // -0 only from -0 + -0 when rounding to nearest
    if (IsZero(a) || IsZero(b)) {
        const ExtendedParts& value = IsZero(a) ? b : a;
        return RoundAndPack(value.negative, value.exponent, Uint128{value.significand} << 64, where);
    }
    if (MagnitudeLess(a, b))
        std::swap(a, b);  // a now has the larger magnitude and gives the sign

    const Uint128 larger = Uint128{a.significand} << 64;
    // The swap keeps the shift count from being negative. Bits pushed out at the bottom survive as
    // a set lowest bit, so rounding still sees an inexact value.
    const Uint128 smaller = ShiftRightJamming(Uint128{b.significand} << 64, a.exponent - b.exponent);
    int32_t exponent = a.exponent;
    Uint128 result;
    if (a.negative == b.negative) {
        result = larger + smaller;
        if (result < larger) {  // carried out of bit 127
            // 1.5 + 1.5 carries: the sum is halved, the carry comes back as bit 127, and the
            // exponent rises by one.
            result = (result >> 1 | (result & 1)) | Uint128{1} << 127;
            ++exponent;
        }
    } else {
        result = larger - smaller;
        if (result == 0)
            return SignedZero(false);  // exact cancellation gives +0 when rounding to nearest
        Normalize(exponent, result);
    }
    return RoundAndPack(a.negative, exponent, result, where);
}

Extended ExtendedAdd(Extended a, Extended b)
{
    return AddParts(UnpackOperand(a, kAtExtendedAdd), UnpackOperand(b, kAtExtendedAdd), kAtExtendedAdd);
}
