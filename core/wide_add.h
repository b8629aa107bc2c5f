#pragma once

// Addition of unpacked extended values, rounded to 64 bits like ExtendedAdd (subtraction adds the
// negated value). The exact sum is formed in 128 bits, the smaller operand's bits shifted out below
// them kept as one sticky bit, so that rounding sees them.

#include <bit>

#include "core/wide.h"

inline Wide WideAdd(Wide a, Wide b)
{
    const bool swap = a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
    const Wide larger = swap ? b : a;
    const Wide smaller = swap ? a : b;
    const uint32_t distance = static_cast<uint32_t>(larger.exponent - smaller.exponent);

    // The smaller significand placed below the larger one's, in 128 bits with a sticky bit 0.
    WideUint128 aligned;
    if (distance <= 64) {
        aligned = (WideUint128{smaller.significand} << 64) >> distance;
    } else if (distance < 128) {
        const uint32_t shift = distance - 64;
        aligned = smaller.significand >> shift | ((smaller.significand & ((uint64_t{1} << shift) - 1)) != 0 ? 1 : 0);
    } else {
        aligned = smaller.significand != 0 ? 1 : 0;
    }

    const WideUint128 top = WideUint128{larger.significand} << 64;
    int32_t exponent = larger.exponent;
    WideUint128 sum;
    if (larger.negative == smaller.negative) {
        sum = top + aligned;
        if (sum < top) {  // carried out of bit 127
            sum = (sum >> 1 | (sum & 1)) | WideUint128{1} << 127;
            ++exponent;
        }
    } else {
        sum = top - aligned;
        if (sum == 0)
            return kWideZero;  // exact cancellation
        const uint64_t high = static_cast<uint64_t>(sum >> 64);
        const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<uint64_t>(sum));
        sum <<= shift;
        exponent -= shift;
    }
    if (larger.significand == 0)
        return kWideZero;  // zero plus zero
    return WideRound(larger.negative, exponent, sum);
}

constexpr Wide WideNegate(Wide value) { return Wide{value.significand, value.exponent, value.negative ^ 1}; }

inline Wide WideSubtract(Wide a, Wide b) { return WideAdd(a, WideNegate(b)); }
