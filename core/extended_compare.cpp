#include "core/arithmetic_errors.h"
#include "core/extended_parts.h"

int ExtendedCompare(Extended a, Extended b)
{
    const ExtendedParts x = UnpackOperand(a, kAtExtendedCompare);
    const ExtendedParts y = UnpackOperand(b, kAtExtendedCompare);
    if (IsZero(x) && IsZero(y))
        return 0;  // +0 equals -0
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    // Same sign: order the magnitudes (zero below everything), then turn the order for negatives.
    int magnitude = 0;
    if (IsZero(x) || IsZero(y))
        magnitude = IsZero(x) ? -1 : 1;
    else if (x.exponent != y.exponent)
        magnitude = x.exponent < y.exponent ? -1 : 1;
    else if (x.significand != y.significand)
        magnitude = x.significand < y.significand ? -1 : 1;
    return x.negative ? -magnitude : magnitude;
}
