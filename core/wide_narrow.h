#pragma once

// Narrowing an unpacked extended value to six bytes and widening it straight back, as FromExtended
// and ToExtended would: the significand keeps bits 63 to 24, rounded on bit 23 alone.

#include "core/wide.h"

inline constexpr int32_t kWideReal48Shift = kExtendedBias - 129;  // byte 0's bias against the extended one

// False when the value is too large for six bytes (run-time error 205 in the reference).
inline bool WideNarrow(Wide value, Wide& result)
{
    int32_t exponent = value.exponent - kWideReal48Shift;
    if (exponent <= 0) {  // below 2^-128, zero included: +0, sign dropped
        result = kWideZero;
        return true;
    }
    uint64_t kept = (value.significand >> 24) + (value.significand >> 23 & 1);
    const uint32_t carry = static_cast<uint32_t>(kept >> 40);  // all 40 bits were 1: one binade up
    kept >>= carry;
    exponent += static_cast<int32_t>(carry);
    result = Wide{kept << 24, exponent + kWideReal48Shift, value.negative};
    return exponent <= 255;
}
