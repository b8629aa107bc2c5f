/*
 * Compares the 64 by 64 bit multiplications with the native 128-bit product, over pairs of edge
 * values and over random operands from a fixed seed, so that a failing pair comes up again.
 */
#include "core/uint128.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The product from 32-bit halves, which 32-bit targets use, is the compiler's 128-bit product.
TEST(Uint128, ProductOfHalvesIsTheExactProduct)
{
    const uint64_t edges[] = {0,
                              1,
                              2,
                              0xFFFFFFFF,
                              0x100000000,
                              0x8000000000000000,
                              0xFFFFFFFFFFFFFFFF,
                              0xFFFFFFFF00000000,
                              0x00000000FFFFFFFF,
                              0xC000000000000001};
    // Pairing the list with itself covers both operand orders and the carries between the 32-bit
    // halves.
    for (uint64_t a : edges) {
        for (uint64_t b : edges)
            EXPECT_TRUE(ProductOfHalves(a, b) == Uint128{a} * b) << a << " * " << b;
    }
    std::mt19937_64 random{48};
    for (int i = 0; i < 100000; ++i) {
        const uint64_t a = random() | uint64_t{1} << 63;  // significands, as the arithmetic multiplies them
        const uint64_t b = random();
        ASSERT_TRUE(ProductOfHalves(a, b) == Uint128{a} * b) << a << " * " << b;
    }
}

TEST(Uint128, WideProductIsTheExactProduct)
{
    // The largest product: (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the high half is 2^64 - 2 and the
    // low half is 1.
    EXPECT_TRUE(WideProduct(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF) == (Uint128{0xFFFFFFFFFFFFFFFE} << 64 | 1));
}

}  // namespace
