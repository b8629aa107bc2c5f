#include "engine/fast_count.h"

#include "engine/unpacked_add.h"
#include "engine/unpacked_multiply.h"
#include "engine/unpacked_narrow.h"
#include "engine/unpacked_narrow_sum.h"

namespace {

inline constexpr int32_t kExponentOfTwo = kExtendedBias + 1;
inline constexpr int32_t kExponentOfFour = kExtendedBias + 2;

// zr² + zi² > 4 on the rounded squares, their sum rounded too. Two squares below 2 cannot pass.
bool Escaped(Unpacked zr2, Unpacked zi2)
{
    if (zr2.exponent < kExponentOfTwo && zi2.exponent < kExponentOfTwo) [[likely]]
        return false;
    const Unpacked sum = UnpackedAdd(zr2, zi2);
    return sum.exponent > kExponentOfFour || (sum.exponent == kExponentOfFour && sum.significand > kUnpackedIntegerBit);
}

}  // namespace

EscapeView SetUpEscapeView(const ViewState& view, int16_t iterationLimit)
{
    return EscapeView{ExtendedSubtract(ToExtended(view.xMax), ToExtended(view.xMin)),
                      ExtendedSubtract(ToExtended(view.yMax), ToExtended(view.yMin)), iterationLimit};
}

Extended PlaneCoordinate(Extended width, int16_t planeOffset)
{
    return ExtendedDivide(ExtendedMultiply(width, ExtendedFromInt(planeOffset)), ExtendedFromInt(100));
}

int32_t EscapeIterationsOfPoint(Extended cRe, Extended cIm, int16_t iterationLimit)
{
    const Unpacked cr = ToUnpacked(cRe);
    const Unpacked ci = ToUnpacked(cIm);
    PackedReal zr = 0;
    PackedReal zi = 0;
    Unpacked difference = kUnpackedZero;  // zr² - zi², from the squares of the last escape test
    // Brent's cycle detection: the state is compared with one saved at doubling intervals.
    PackedReal savedR = 0;
    PackedReal savedI = 0;
    int32_t power = 1;
    int32_t sinceSaved = 0;
    for (int32_t n = 1;; ++n) {
        const Unpacked cross = UnpackedMultiply(UnpackedDouble(UnpackedFromPacked(zr)), UnpackedFromPacked(zi));
        bool tooLarge = false;
        zr = UnpackedNarrowSum(difference, cr, tooLarge);
        zi = UnpackedNarrowSum(cross, ci, tooLarge);
        if (tooLarge)
            return kEscapeOverflow;
        const Unpacked zr2 = UnpackedMultiply(UnpackedFromPacked(zr), UnpackedFromPacked(zr));
        const Unpacked zi2 = UnpackedMultiply(UnpackedFromPacked(zi), UnpackedFromPacked(zi));
        if (Escaped(zr2, zi2) || n == iterationLimit)
            return n;
        difference = UnpackedSubtract(zr2, zi2);
        if (((zr ^ savedR) | (zi ^ savedI)) == 0)
            return iterationLimit;  // periodic: it would run to the limit
        if (++sinceSaved == power) {
            savedR = zr;
            savedI = zi;
            power *= 2;
            sinceSaved = 0;
        }
    }
}

int32_t EscapeIterationsFast(const EscapeView& view, int16_t planeX, int16_t planeY)
{
    return EscapeIterationsOfPoint(PlaneCoordinate(view.widthX, planeX), PlaneCoordinate(view.widthY, planeY),
                                   view.iterationLimit);
}

int16_t EscapeCountFast(const EscapeView& view, int16_t planeX, int16_t planeY)
{
    return ColourOfIterations(EscapeIterationsFast(view, planeX, planeY));
}
