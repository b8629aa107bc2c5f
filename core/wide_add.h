#pragma once

// Addition of unpacked extended values, rounded to 64 bits like ExtendedAdd (subtraction adds the
// negated value). The exact sum is formed in 128 bits, the smaller operand's bits shifted out below
// them kept as one sticky bit, so that rounding sees them. Written without branches on the operands:
// in the iteration the signs and the distance of the exponents change from step to step.

#include <bit>

#include "core/wide.h"

[[gnu::always_inline]] inline int WideLeadingZeros(WideUint128 value)
{
    const uint64_t high = static_cast<uint64_t>(value >> 64);
    const int low = 64 + std::countl_zero(static_cast<uint64_t>(value));
    return high != 0 ? std::countl_zero(high) : low;
}

[[gnu::always_inline]] inline Wide WideAdd(Wide a, Wide b)
{
    const bool swap = a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand);
    const Wide larger = swap ? b : a;
    const Wide smaller = swap ? a : b;

    // The smaller significand placed below the larger one's in 128 bits. Past 64 places its lowest
    // bits fall out and are kept as the sticky bit 0; past 127 only that bit is left, which the shift
    // by 127 (the top bit lands on bit 0) gives as well.
    const uint64_t distanceRaw = static_cast<uint64_t>(static_cast<int64_t>(larger.exponent) - smaller.exponent);
    const uint32_t distance = static_cast<uint32_t>(distanceRaw < 127 ? distanceRaw : 127);
    const uint64_t lostBits = smaller.significand << ((128 - distance) & 63);
    const uint64_t sticky = distance > 64 && lostBits != 0 ? 1 : 0;
    const WideUint128 aligned = ((WideUint128{smaller.significand} << 64) >> distance) | sticky;

    // The sum; for unlike signs the difference, which never carries and is never below zero.
    const WideUint128 top = WideUint128{larger.significand} << 64;
    const bool like = larger.negative == smaller.negative;
    WideUint128 sum = like ? top + aligned : top - aligned;
    const bool carried = like && sum < top;  // out of bit 127: one place right, the lost bit sticky
    const WideUint128 carriedSum = (sum >> 1 | (sum & 1)) | WideUint128{1} << 127;
    sum = carried ? carriedSum : sum;
    const int shift = WideLeadingZeros(sum);  // an unlike difference may have lost leading bits
    const Wide result = WideRound(larger.negative, larger.exponent + (carried ? 1 : 0) - shift, sum << (shift & 127));
    return sum == 0 ? kWideZero : result;  // exact cancellation, or zero plus zero
}

constexpr Wide WideNegate(Wide value) { return Wide{value.significand, value.exponent, value.negative ^ 1}; }

[[gnu::always_inline]] inline Wide WideSubtract(Wide a, Wide b) { return WideAdd(a, WideNegate(b)); }
