/*
 * Forms the exact 128-bit product of the significands, normalizes it and rounds once.
 */
#include "core/arithmetic_errors.h"
#include "core/extended_parts.h"

Extended ExtendedMultiply(Extended a, Extended b)
{
    const ExtendedParts x = UnpackOperand(a, kAtExtendedMultiply);
    const ExtendedParts y = UnpackOperand(b, kAtExtendedMultiply);
    const bool negative = x.negative != y.negative;
    if (IsZero(x) || IsZero(y))
        return SignedZero(negative);

    // Two significands of [2^63, 2^64) give a product of [2^126, 2^128).
    Uint128 product = WideProduct(x.significand, y.significand);
    // The + 1 fits a product with bit 127 set. 1 times 1 gives 2^126, so it is shifted up and the
    // exponent drops back to the bias.
    int32_t exponent = x.exponent + y.exponent - kExtendedBias + 1;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    return RoundAndPack(negative, exponent, product, kAtExtendedMultiply);
}
