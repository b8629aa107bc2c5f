#include "engine/fast_count.h"

#include <algorithm>
#include <bit>

#include "engine/orbit_trap.h"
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

namespace {

// The iterations after orbit.n up to lastStep (none stops it when it is at most orbit.n).
[[gnu::always_inline]] inline int32_t RunOrbit(EscapeOrbit& orbit, Unpacked cr, Unpacked ci, int16_t iterationLimit,
                                               int32_t lastStep)
{
    PackedReal zr = orbit.zr;
    PackedReal zi = orbit.zi;
    // zr² - zi², from the squares of the last escape test
    Unpacked difference = UnpackedSubtract(UnpackedMultiply(UnpackedFromPacked(zr), UnpackedFromPacked(zr)),
                                           UnpackedMultiply(UnpackedFromPacked(zi), UnpackedFromPacked(zi)));
    // The cycle check: the state is compared with one saved on the schedule of fast_count.h.
    PackedReal savedR = orbit.savedR;
    PackedReal savedI = orbit.savedI;
    int32_t nextSave = orbit.nextSave;
    for (int32_t n = orbit.n + 1;; ++n) {
        // Where the orbit stands when it ends or pauses, with this result.
        const auto stand = [&](int32_t result) {
            orbit = EscapeOrbit{zr, zi, savedR, savedI, n, nextSave};
            return result;
        };
        const Unpacked cross = UnpackedMultiply(UnpackedDouble(UnpackedFromPacked(zr)), UnpackedFromPacked(zi));
        bool tooLarge = false;
        zr = UnpackedNarrowSum(difference, cr, tooLarge);
        zi = UnpackedNarrowSum(cross, ci, tooLarge);
        if (tooLarge)
            return stand(kEscapeOverflow);
        const Unpacked zr2 = UnpackedMultiply(UnpackedFromPacked(zr), UnpackedFromPacked(zr));
        const Unpacked zi2 = UnpackedMultiply(UnpackedFromPacked(zi), UnpackedFromPacked(zi));
        if (Escaped(zr2, zi2) || n == iterationLimit)
            return stand(n);
        difference = UnpackedSubtract(zr2, zi2);
        if (((zr ^ savedR) | (zi ^ savedI)) == 0)
            return stand(iterationLimit);  // periodic: it would run to the limit
        // Without a branch: saves come every few iterations, not in a pattern a predictor learns.
        const bool save = n == nextSave;
        savedR = save ? zr : savedR;
        savedI = save ? zi : savedI;
        const auto spacing =
            static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(n + kSaveSpacingBase)) >> kSaveSpacingShift);
        nextSave = save ? n + spacing : nextSave;
        if (n == lastStep) [[unlikely]]
            return stand(kEscapeRunning);
    }
}

}  // namespace

int32_t ContinueEscapeIterations(EscapeOrbit& orbit, Extended cRe, Extended cIm, int16_t iterationLimit, int32_t steps)
{
    const Unpacked cr = ToUnpacked(cRe);
    const Unpacked ci = ToUnpacked(cIm);
    const auto lastStep = static_cast<int32_t>(std::min<int64_t>(int64_t{orbit.n} + steps, INT32_MAX));
    // The region is found at the first check and kept; an orbit inside it has the limit's count.
    OrbitTrap trap{};
    bool trapFound = false;
    for (;;) {
        const int32_t check = NextTrapCheck(orbit.n);
        const bool checking = check <= lastStep && (!trapFound || HasOrbitTrap(trap));
        const int32_t result = RunOrbit(orbit, cr, ci, iterationLimit, checking ? check : lastStep);
        if (result != kEscapeRunning || !checking)
            return result;
        if (!trapFound) {
            trap = OrbitTrapOf(cRe, cIm);
            trapFound = true;
        }
        if (InOrbitTrap(trap, NarrowedToDouble(orbit.zr), NarrowedToDouble(orbit.zi)))
            return iterationLimit;  // it would run to the limit
        if (orbit.n == lastStep)
            return kEscapeRunning;
    }
}

int32_t EscapeIterationsOfPoint(Extended cRe, Extended cIm, int16_t iterationLimit)
{
    EscapeOrbit start;
    return ContinueEscapeIterations(start, cRe, cIm, iterationLimit, INT32_MAX);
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
