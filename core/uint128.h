#pragma once

// The one 128-bit unsigned type of the arithmetic: exact products of two 64-bit significands and
// sums with guard bits. A compiler extension, hence the marker that keeps -Wpedantic quiet.

#include <cstdint>

__extension__ typedef unsigned __int128 Uint128;

// The exact product from four 32-bit products.
[[gnu::always_inline]] inline Uint128 ProductOfHalves(uint64_t a, uint64_t b)
{
    const uint64_t aLow = static_cast<uint32_t>(a);
    const uint64_t aHigh = a >> 32;
    const uint64_t bLow = static_cast<uint32_t>(b);
    const uint64_t bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t middle = (lowLow >> 32) + static_cast<uint32_t>(lowHigh) + static_cast<uint32_t>(highLow);
    const uint64_t high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    return Uint128{high} << 64 | (middle << 32 | static_cast<uint32_t>(lowLow));
}

// The exact product of two 64-bit values. With 64-bit words the compiler's 128-bit product is an
// instruction or two; on a 32-bit target (wasm32) it is a runtime call for every product, and the four
// 32-bit products inline are faster.
[[gnu::always_inline]] inline Uint128 WideProduct(uint64_t a, uint64_t b)
{
    if constexpr (sizeof(void*) == sizeof(uint64_t))
        return Uint128{a} * b;
    else
        return ProductOfHalves(a, b);
}
