// The vector kernel for x86-64 with AVX-512 (F and DQ) and FMA: eight lanes to a register, two
// registers a step, the comparisons' results in mask registers. This file alone is built for AVX-512
// and chosen at run time.

#include <immintrin.h>

#include "engine/lanes_kernel.h"

void CountOnLanesAvx512(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);

namespace {

// Here a mask is one bit per lane in an integer, not a vector, so the mask operations are plain
// integer ones.
struct Avx512 {
    using Vector = __m512d;
    using Mask = __mmask8;
    static constexpr int kWidth = 8;
    // Two groups of eight fill all kLanes lanes; Run asserts that the product goes no higher.
    static constexpr int kGroups = 2;
    static constexpr bool kBranchOnSave = false;

    static Vector Splat(double value) { return _mm512_set1_pd(value); }
    // Needs 64-byte alignment, exactly what LaneSet's arrays have; the second group starts eight
    // doubles, 64 bytes, further on.
    static Vector Load(const double* from) { return _mm512_load_pd(from); }
    static void Store(double* to, Vector value) { _mm512_store_pd(to, value); }
    static Vector Add(Vector a, Vector b) { return _mm512_add_pd(a, b); }
    static Vector Sub(Vector a, Vector b) { return _mm512_sub_pd(a, b); }
    static Vector Mul(Vector a, Vector b) { return _mm512_mul_pd(a, b); }
    static Vector ProductError(Vector a, Vector b, Vector p) { return _mm512_fmsub_pd(a, b, p); }
    static SquareTerms<Avx512> Squares(Vector zr, Vector zi) { return SquaresFromProductErrors<Avx512>(zr, zi); }
    static Vector MulAdd(Vector a, Vector b, Vector c) { return _mm512_fmadd_pd(a, b, c); }
    static Vector MulSub(Vector a, Vector b, Vector c) { return _mm512_fmsub_pd(a, b, c); }
    static Vector Abs(Vector value) { return _mm512_abs_pd(value); }
    static Vector ExponentBits(Vector value)
    {
        // Sign and significand are cleared, leaving the power of two at or below the magnitude.
        // MoveOn uses this for the save spacing: at n = 130, 194 becomes 128, and 128 / 16 gives 8
        // iterations.
        return _mm512_and_pd(value, _mm512_castsi512_pd(_mm512_set1_epi64(0x7FF0000000000000)));
    }
    static Vector RoundTo40Bits(Vector value)
    {
        // Sign and magnitude are separate in a double, so adding to the bits moves the magnitude
        // up for either sign: halves go away from zero.
        const __m512i rounded = _mm512_add_epi64(_mm512_castpd_si512(value), _mm512_set1_epi64(kHalfDroppedUnit));
        return _mm512_castsi512_pd(_mm512_and_si512(rounded, _mm512_set1_epi64(kKeptBits)));
    }
    static Mask Less(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    static Mask LessEqual(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ); }
    static Mask Greater(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static Mask GreaterEqual(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ); }
    static Mask Equal(Vector a, Vector b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    static Mask And(Mask a, Mask b) { return static_cast<Mask>(a & b); }
    static Mask Or(Mask a, Mask b) { return static_cast<Mask>(a | b); }
    // The operand is promoted to int, so ~0x0F has its upper bits set too; the cast back to eight
    // bits leaves 0xF0.
    static Mask Not(Mask a) { return static_cast<Mask>(~a); }
    static Vector Select(Mask mask, Vector ifSet, Vector otherwise)
    {
        // A set bit picks the last operand, so ifSet goes there.
        return _mm512_mask_blend_pd(mask, otherwise, ifSet);
    }
    // Bit 0 is the group's first lane; StoreAfterEvent shifts the second group's bits up by eight.
    static uint32_t Bits(Mask mask) { return mask; }
};

}  // namespace

void CountOnLanesAvx512(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally)
{
    CountOnLanesWith<Avx512>(lanes, source, iterationLimit, tally);
}
