/*
 * Shifts the magnitude until bit 63 is set and sets the exponent to match: 5 has 61 leading zeros,
 * so its exponent is the bias + 2.
 */
#include "core/extended_parts.h"

#include <bit>

Extended ExtendedFromInt(int32_t value)
{
    if (value == 0)
        return SignedZero(false);
    const uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value)  // also INT32_MIN
                                         : static_cast<uint64_t>(value);
    const int shift = std::countl_zero(magnitude);
    const int32_t exponent = kExtendedBias + 63 - shift;
    return PackExtended(value < 0, exponent, magnitude << shift);
}
