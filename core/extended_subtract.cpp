/*
 * Forms a - b as a + (-b), checking both operands under the subtraction's own code location.
 */
#include "core/arithmetic_errors.h"
#include "core/extended_parts.h"

Extended ExtendedSubtract(Extended a, Extended b)
{
    ExtendedParts subtrahend = UnpackOperand(b, kAtExtendedSubtract);
    subtrahend.negative = !subtrahend.negative;
    return AddParts(UnpackOperand(a, kAtExtendedSubtract), subtrahend, kAtExtendedSubtract);
}
