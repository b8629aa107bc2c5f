// The vector kernel for x86-64 with AVX2 and FMA: four lanes to a register, two registers a step.
// This file alone is built for AVX2 and FMA and chosen at run time.

#include <immintrin.h>

#include "engine/lanes_kernel.h"

// engine/lanes.h has no declaration of this function, so it is declared here ahead of its
// definition, with the signature of LaneKernel.
void CountOnLanesAvx2(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);

namespace {

// The operations the templates of lanes_kernel.h call as V. A comparison fills a lane with ones or
// zeros, so masks are combined with the same bitwise operations as values.
struct Avx2 {
    using Vector = __m256d;
    using Mask = __m256d;  // all ones in a lane where true
    static constexpr int kWidth = 4;
    // Two groups of four step lanes 0 to 7 of a LaneSet; the other eight are never filled.
    static constexpr int kGroups = 2;
    static constexpr bool kBranchOnSave = false;

    static Vector Splat(double value) { return _mm256_set1_pd(value); }
    // The aligned load needs a multiple of 32 bytes: LaneSet aligns its arrays to 64, and a group
    // starts at a multiple of four doubles.
    static Vector Load(const double* from) { return _mm256_load_pd(from); }
    static void Store(double* to, Vector value) { _mm256_store_pd(to, value); }
    static Vector Add(Vector a, Vector b) { return _mm256_add_pd(a, b); }
    static Vector Sub(Vector a, Vector b) { return _mm256_sub_pd(a, b); }
    static Vector Mul(Vector a, Vector b) { return _mm256_mul_pd(a, b); }
    // The fused operation rounds once, so with p the rounded a × b the result is what that
    // rounding lost.
    static Vector ProductError(Vector a, Vector b, Vector p) { return _mm256_fmsub_pd(a, b, p); }
    static SquareTerms<Avx2> Squares(Vector zr, Vector zi) { return SquaresFromProductErrors<Avx2>(zr, zi); }
    static Vector MulAdd(Vector a, Vector b, Vector c) { return _mm256_fmadd_pd(a, b, c); }
    static Vector MulSub(Vector a, Vector b, Vector c) { return _mm256_fmsub_pd(a, b, c); }
    static Vector Abs(Vector value) { return _mm256_andnot_pd(Splat(-0.0), value); }
    static Vector ExponentBits(Vector value)
    {
        return _mm256_and_pd(value, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000)));
    }
    static Vector RoundTo40Bits(Vector value)
    {
        // Of the 13 bits to drop, 0x1000 plus the half unit 0x1000 carries into the kept bits,
        // while 0x0FFF does not. A carry out of the significand raises the exponent, which is the
        // right next power of two.
        const __m256i rounded = _mm256_add_epi64(_mm256_castpd_si256(value), _mm256_set1_epi64x(kHalfDroppedUnit));
        return _mm256_castsi256_pd(_mm256_and_si256(rounded, _mm256_set1_epi64x(kKeptBits)));
    }
    // Ordered comparisons are false on a NaN, which is what keeps an idle lane's saved state and
    // nextSave from ever matching.
    static Mask Less(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    static Mask LessEqual(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
    static Mask Greater(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static Mask GreaterEqual(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
    static Mask Equal(Vector a, Vector b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    static Mask And(Mask a, Mask b) { return _mm256_and_pd(a, b); }
    static Mask Or(Mask a, Mask b) { return _mm256_or_pd(a, b); }
    static Mask Not(Mask a) { return _mm256_andnot_pd(a, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))); }
    // The blend takes its second operand where the mask is set, hence the swapped order.
    static Vector Select(Mask mask, Vector ifSet, Vector otherwise) { return _mm256_blendv_pd(otherwise, ifSet, mask); }
    static uint32_t Bits(Mask mask) { return static_cast<uint32_t>(_mm256_movemask_pd(mask)); }
};

}  // namespace

void CountOnLanesAvx2(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally)
{
    CountOnLanesWith<Avx2>(lanes, source, iterationLimit, tally);
}
