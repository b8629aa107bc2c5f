// The vector kernel for WebAssembly's 128-bit SIMD: two lanes to a register, three registers a step.
// There is no fused multiply-add, so the products come from split halves: a narrowed value's 40-bit
// significand masked into two 20-bit halves makes every partial product exact in a double, and the
// step sums the partial products instead of a product and its error. This file alone is built for SIMD; a
// build that has it runs only where the browser validates SIMD, so no test at run time is needed.

#include <wasm_simd128.h>

#include "engine/lanes_kernel.h"

void CountOnLanesSimd128(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);

namespace {

struct Simd128 {
    using Vector = v128_t;
    using Mask = v128_t;  // all ones in a lane where true
    static constexpr int kWidth = 2;
    static constexpr int kGroups = 3;  // three chains interleaved pay for the spills they cost
    static constexpr bool kBranchOnSave = true;

    static Vector Splat(double value) { return wasm_f64x2_splat(value); }
    static Vector Load(const double* from) { return wasm_v128_load(from); }
    static void Store(double* to, Vector value) { wasm_v128_store(to, value); }
    static Vector Add(Vector a, Vector b) { return wasm_f64x2_add(a, b); }
    static Vector Sub(Vector a, Vector b) { return wasm_f64x2_sub(a, b); }
    static Vector Mul(Vector a, Vector b) { return wasm_f64x2_mul(a, b); }
    // The sign, the exponent and the significand's top 20 bits (its lowest 13 are zero).
    static Vector HighHalf(Vector value) { return wasm_v128_and(value, wasm_i64x2_splat(~int64_t{0} << 33)); }
    // (h + l)² = h² + 2hl + l² and the cross product likewise, each partial product exact: the two
    // splits serve all three products, and no product's error is summed.
    static SquareTerms<Simd128> Squares(Vector zr, Vector zi)
    {
        const Vector rHigh = HighHalf(zr);
        const Vector rLow = Sub(zr, rHigh);
        const Vector iHigh = HighHalf(zi);
        const Vector iLow = Sub(zi, iHigh);
        const Vector two = Splat(2.0);
        const Vector realRest =
            Add(Mul(Sub(Mul(rHigh, rLow), Mul(iHigh, iLow)), two), Sub(Mul(rLow, rLow), Mul(iLow, iLow)));
        const Vector crossRest = Mul(Add(Add(Mul(rHigh, iLow), Mul(rLow, iHigh)), Mul(rLow, iLow)), two);
        return SquareTerms<Simd128>{Mul(rHigh, rHigh), Mul(iHigh, iHigh), realRest, Mul(Mul(rHigh, two), iHigh),
                                    crossRest};
    }
    static Vector MulAdd(Vector a, Vector b, Vector c) { return Add(Mul(a, b), c); }
    static Vector MulSub(Vector a, Vector b, Vector c) { return Sub(Mul(a, b), c); }
    static Vector Abs(Vector value) { return wasm_f64x2_abs(value); }
    static Vector ExponentBits(Vector value) { return wasm_v128_and(value, wasm_i64x2_splat(0x7FF0000000000000)); }
    static Vector RoundTo40Bits(Vector value)
    {
        return wasm_v128_and(wasm_i64x2_add(value, wasm_i64x2_splat(kHalfDroppedUnit)), wasm_i64x2_splat(kKeptBits));
    }
    static Mask Less(Vector a, Vector b) { return wasm_f64x2_lt(a, b); }
    static Mask LessEqual(Vector a, Vector b) { return wasm_f64x2_le(a, b); }
    static Mask Greater(Vector a, Vector b) { return wasm_f64x2_gt(a, b); }
    static Mask GreaterEqual(Vector a, Vector b) { return wasm_f64x2_ge(a, b); }
    static Mask Equal(Vector a, Vector b) { return wasm_f64x2_eq(a, b); }
    static Mask And(Mask a, Mask b) { return wasm_v128_and(a, b); }
    static Mask Or(Mask a, Mask b) { return wasm_v128_or(a, b); }
    static Mask Not(Mask a) { return wasm_v128_not(a); }
    static Vector Select(Mask mask, Vector ifSet, Vector otherwise)
    {
        return wasm_v128_bitselect(ifSet, otherwise, mask);
    }
    static uint32_t Bits(Mask mask) { return wasm_i64x2_bitmask(mask); }
};

}  // namespace

void CountOnLanesSimd128(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally)
{
    CountOnLanesWith<Simd128>(lanes, source, iterationLimit, tally);
}
