#pragma once

// The escape-time iteration of one screen point, written once over the arithmetic that runs it: Ops
// gives a Value type with Widen (Real48 to Value), FromInt, Add, Subtract, Multiply, Divide, Narrow
// (Value to Real48, run-time error 205 when too large) and Greater. Every stored value is narrowed to
// six bytes and every operand widened from them again, so the picture depends on that rounding.

#include <cstdint>

#include "core/view.h"

template <typename Ops>
int32_t EscapeIterations(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    using Value = typename Ops::Value;
    const Value hundred = Ops::FromInt(100);
    const Value two = Ops::FromInt(2);
    const Value four = Ops::FromInt(4);
    const Value planeX = Ops::FromInt(PlaneOffset(x, view.panX));
    const Value planeY = Ops::FromInt(PlaneOffset(y, view.panY));
    const auto widen = [](const Real48& value) { return Ops::Widen(value); };

    Real48 zr = kRealZero;
    Real48 zi = kRealZero;
    int32_t n = 0;
    for (;;) {
        const Real48 t = zr;
        // c is not kept: it is recomputed the same way, so to the same bits, in every iteration.
        zr = Ops::Narrow(
            Ops::Add(Ops::Subtract(Ops::Multiply(widen(zr), widen(zr)), Ops::Multiply(widen(zi), widen(zi))),
                     Ops::Divide(Ops::Multiply(Ops::Subtract(widen(view.xMax), widen(view.xMin)), planeX), hundred)));
        zi = Ops::Narrow(
            Ops::Add(Ops::Multiply(Ops::Multiply(widen(t), two), widen(zi)),
                     Ops::Divide(Ops::Multiply(Ops::Subtract(widen(view.yMax), widen(view.yMin)), planeY), hundred)));
        ++n;
        // Escape is tested before the limit, on the stored values; exactly 4 does not escape.
        if (Ops::Greater(Ops::Add(Ops::Multiply(widen(zr), widen(zr)), Ops::Multiply(widen(zi), widen(zi))), four))
            return n;
        if (n == iterationLimit)
            return n;
    }
}

// The iteration in the software extended arithmetic: the same bits on every machine.
struct SoftwareOps {
    using Value = Extended;
    static Value Widen(Real48 value) { return ToExtended(value); }
    static Value FromInt(int32_t value) { return ExtendedFromInt(value); }
    static Value Add(Value a, Value b) { return ExtendedAdd(a, b); }
    static Value Subtract(Value a, Value b) { return ExtendedSubtract(a, b); }
    static Value Multiply(Value a, Value b) { return ExtendedMultiply(a, b); }
    static Value Divide(Value a, Value b) { return ExtendedDivide(a, b); }
    static Real48 Narrow(Value value) { return FromExtended(value); }
    static bool Greater(Value a, Value b) { return ExtendedCompare(a, b) > 0; }
};
