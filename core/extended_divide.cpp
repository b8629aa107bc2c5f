#include "core/arithmetic_errors.h"
#include "core/extended_parts.h"

Extended ExtendedDivide(Extended a, Extended b)
{
    const ExtendedParts x = UnpackOperand(a, kAtExtendedDivide);
    const ExtendedParts y = UnpackOperand(b, kAtExtendedDivide);
    const bool negative = x.negative != y.negative;
    if (IsZero(y))
        AbortWithError(IsZero(x) ? kErrorInvalidFloatingPointOperation : kErrorDivisionByZero, kAtExtendedDivide);
    if (IsZero(x))
        return SignedZero(negative);

    // The dividend is placed so that the first 64 quotient bits start with a 1 and each of the two
    // long-division steps fits 64 bits; the last remainder only tells whether anything is left.
    int32_t exponent = x.exponent - y.exponent + kExtendedBias;
    Uint128 dividend = Uint128{x.significand} << 63;
    if (x.significand < y.significand) {
        dividend <<= 1;
        --exponent;
    }
    const uint64_t high = static_cast<uint64_t>(dividend / y.significand);
    const Uint128 remainder = (dividend % y.significand) << 64;
    const uint64_t low = static_cast<uint64_t>(remainder / y.significand);
    const bool inexact = remainder % y.significand != 0;
    const Uint128 quotient = Uint128{high} << 64 | low | (inexact ? 1 : 0);
    return RoundAndPack(negative, exponent, quotient, kAtExtendedDivide);
}
