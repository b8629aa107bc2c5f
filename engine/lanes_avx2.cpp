// The vector kernel for x86-64 with AVX2 and FMA, four lanes to a register, two registers a step.
//
// A narrowed value has a 40-bit significand, which a double holds exactly, and the product of two is
// exactly p + e with p = a × b and e = fma(a, b, -p). So each coordinate's next value, before its
// roundings, is a short sum of doubles (zr² - zi² + c or 2 zr zi + c, c's 64 bits held as two doubles)
// that error-free sums give to about 100 bits. The reference rounds that value three times to 64 bits
// and then to 40 (on bit 23 of the 64, halves away from zero); the 64-bit roundings move it by less
// than 2^-62 of the largest term, so when the sum lies farther than that (with room to spare) from
// every halfway point of the 40-bit grid, rounding it to the nearest 40-bit value gives the
// reference's bits. Otherwise the lane takes that one step in the scalar kernel. The same holds for
// the escape test against 4; the six-byte range's bottom (2^-128, below which a value becomes zero)
// is left to the scalar kernel, and points that could reach its top (2^127) run there altogether. A
// coordinate that is zero by construction (all its terms zero) is exactly zero.
//
// This file is compiled for AVX2 and FMA and chosen at run time; it shares no inline code with the
// rest of the program, so nothing built for AVX2 can be linked in where the processor lacks it.

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "core/extended_parts.h"
#include "engine/fast_count.h"
#include "engine/lanes.h"

void CountOnLanesAvx2(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);

namespace {

constexpr int kWidth = 4;
constexpr int kGroups = kLanes / kWidth;
constexpr double kMarginScale = 0x1p-59;  // 2^-62 of the largest term, with room for the sums' own errors
constexpr double kNearFour = 0x1p-44;
constexpr double kSmallest = 0x1p-127;  // nearer the six-byte range's bottom, the scalar kernel decides
// The lanes never meet a value too large for six bytes (2^127): a z that has not escaped has |z|² <= 4,
// so the next one is below 4 + |c|; from a start below 2^61 and with c below 2^124 every z stays below
// 2^125. Other points (of views zoomed far out, or tests' starts) run in the scalar kernel.
constexpr double kLargestC = 0x1p124;
constexpr double kLargestStart = 0x1p61;
constexpr int kExtendedToDouble = 1023 - kExtendedBias;
constexpr uint64_t kSignBit = uint64_t{1} << 63;

// Between the packed narrowed values of the scalar kernel and doubles; zero is +0 in both.

double DoubleFromBits(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint64_t BitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double DoubleOfPacked(uint64_t packed)
{
    if (packed == 0)
        return 0.0;
    const uint64_t exponent = (packed & 0xFFFF) + kExtendedToDouble;
    return DoubleFromBits((packed >> 16 & 1) << 63 | exponent << 52 | (packed << 1 >> 12 & ~uint64_t{0xFFF}));
}

uint64_t PackedOfDouble(double value)
{
    const uint64_t bits = BitsOf(value);
    if ((bits & ~kSignBit) == 0)
        return 0;
    const uint64_t exponent = (bits >> 52 & 0x7FF) - kExtendedToDouble;
    return kSignBit | (bits << 11 & ~kSignBit) | (bits >> 63) << 16 | exponent;
}

// An extended value as high + low, exactly: the top 53 bits of its significand and the other 11. False
// when it is outside the range where both are normal doubles (never for a view's c in practice).
bool SplitExtended(Extended value, double& high, double& low)
{
    high = 0.0;
    low = 0.0;
    if (value.significand == 0)
        return true;
    // The format's masks, not its inline helpers: this file shares no inline code.
    const int exponent = (value.signExponent & kExtendedExponentMask) - kExtendedBias;
    if (exponent < -900 || exponent > 900)
        return false;
    const uint64_t sign = (value.signExponent & kExtendedSignBit) != 0 ? uint64_t{1} << 63 : 0;
    const uint64_t topBits = value.significand & ~uint64_t{0x7FF};
    high = DoubleFromBits(sign | static_cast<uint64_t>(exponent + 1023) << 52 | (topBits << 1 >> 12));
    const double unit = DoubleFromBits(static_cast<uint64_t>(exponent - 63 + 1023) << 52);
    low = DoubleFromBits(sign | BitsOf(static_cast<double>(value.significand & 0x7FF) * unit));
    return true;
}

EscapeOrbit OrbitOfLane(const LaneSet& lanes, int lane)
{
    return EscapeOrbit{PackedOfDouble(lanes.zr[lane]),      PackedOfDouble(lanes.zi[lane]),
                       PackedOfDouble(lanes.savedR[lane]),  PackedOfDouble(lanes.savedI[lane]),
                       static_cast<int32_t>(lanes.n[lane]), static_cast<int32_t>(lanes.nextSave[lane])};
}

void SetLaneOrbit(LaneSet& lanes, int lane, const EscapeOrbit& orbit)
{
    lanes.zr[lane] = DoubleOfPacked(orbit.zr);
    lanes.zi[lane] = DoubleOfPacked(orbit.zi);
    lanes.savedR[lane] = DoubleOfPacked(orbit.savedR);
    lanes.savedI[lane] = DoubleOfPacked(orbit.savedI);
    lanes.n[lane] = orbit.n;
    lanes.nextSave[lane] = orbit.nextSave;
}

void StartLane(LaneSet& lanes, int lane, const LanePoint& point, double crHigh, double crLow, double ciHigh,
               double ciLow)
{
    SetLaneOrbit(lanes, lane, point.start);
    lanes.crHigh[lane] = crHigh;
    lanes.crLow[lane] = crLow;
    lanes.ciHigh[lane] = ciHigh;
    lanes.ciLow[lane] = ciLow;
    lanes.marginR[lane] = (crHigh < 0 ? -crHigh : crHigh) * kMarginScale;
    lanes.marginI[lane] = (ciHigh < 0 ? -ciHigh : ciHigh) * kMarginScale;
    lanes.cRe[lane] = point.cRe;
    lanes.cIm[lane] = point.cIm;
    lanes.id[lane] = point.id;
    lanes.busy[lane] = true;
}

// An idle lane iterates c = 0 without an event: its saved state never matches, it never counts up.
void IdleLane(LaneSet& lanes, int lane)
{
    const double notANumber = __builtin_nan("");
    StartLane(lanes, lane, LanePoint{}, 0.0, 0.0, 0.0, 0.0);
    lanes.savedR[lane] = notANumber;
    lanes.n[lane] = -__builtin_inf();
    lanes.nextSave[lane] = notANumber;
    lanes.busy[lane] = false;
}

// The vector step.

bool Below(double value, double bound) { return value < bound && value > -bound; }

__m256d Splat(double value) { return _mm256_set1_pd(value); }

__m256d Magnitude(__m256d value) { return _mm256_andnot_pd(Splat(-0.0), value); }

struct Pair {
    __m256d high;
    __m256d low;
};

// a + b = high + low exactly.
[[gnu::always_inline]] inline Pair TwoSum(__m256d a, __m256d b)
{
    const __m256d sum = _mm256_add_pd(a, b);
    const __m256d bPart = _mm256_sub_pd(sum, a);
    const __m256d aPart = _mm256_sub_pd(sum, bPart);
    return Pair{sum, _mm256_add_pd(_mm256_sub_pd(a, aPart), _mm256_sub_pd(b, bPart))};
}

// a - b = high + low exactly.
[[gnu::always_inline]] inline Pair TwoDifference(__m256d a, __m256d b)
{
    const __m256d difference = _mm256_sub_pd(a, b);
    const __m256d bPart = _mm256_sub_pd(difference, a);  // about -b
    const __m256d aPart = _mm256_sub_pd(difference, bPart);
    return Pair{difference, _mm256_sub_pd(_mm256_sub_pd(a, aPart), _mm256_add_pd(b, bPart))};
}

struct Narrowed {
    __m256d value;
    __m256d decided;  // all ones where value is the reference's
};

// The sum head + tail rounded to 40 bits, decided where it lies farther than the margin from every
// halfway point of the 40-bit grid, and not near the bottom of the range; or zero by construction.
// The grid is taken from the head's binade, ahead of the sum: decided only where the sum has it too.
[[gnu::always_inline]] inline Narrowed Narrow(__m256d head, __m256d tail, __m256d margin)
{
    const __m256d exponentBits = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000));
    const __m256d binade = _mm256_and_pd(head, exponentBits);
    // 1.5 × 2^(e + 13) has a unit in the last place of 2^(e - 39): adding and subtracting it rounds
    // to 40 bits.
    const __m256d shifter = _mm256_mul_pd(binade, Splat(0x1.8p13));
    const __m256d sum = _mm256_add_pd(head, tail);
    const __m256d sumTail = _mm256_sub_pd(tail, _mm256_sub_pd(sum, head));  // exact: |head| >= |tail| if decided
    const __m256d value = _mm256_sub_pd(_mm256_add_pd(sum, shifter), shifter);
    const __m256d rest = _mm256_add_pd(_mm256_sub_pd(sum, value), sumTail);
    const __m256d room = _mm256_fmsub_pd(binade, Splat(0x1p-40), margin);  // half the grid's unit, less the margin
    const __m256d clear = _mm256_and_pd(_mm256_cmp_pd(Magnitude(rest), room, _CMP_LT_OQ),
                                        _mm256_cmp_pd(_mm256_and_pd(sum, exponentBits), binade, _CMP_EQ_OQ));
    const __m256d inRange = _mm256_cmp_pd(binade, Splat(kSmallest), _CMP_GE_OQ);  // the sum's, where clear
    const __m256d zero = _mm256_cmp_pd(margin, _mm256_setzero_pd(), _CMP_EQ_OQ);
    return Narrowed{value, _mm256_or_pd(_mm256_and_pd(clear, inRange), zero)};
}

struct Group {
    __m256d zr, zi, crHigh, crLow, ciHigh, ciLow, savedR, savedI, n, nextSave, marginR, marginI;
};

struct Stepped {
    __m256d zr, zi, n;
    __m256d undecided, ended, periodic, save;
};

[[gnu::always_inline]] inline Stepped Step(const Group& g, __m256d limit)
{
    const __m256d zr2 = _mm256_mul_pd(g.zr, g.zr);
    const __m256d zr2Error = _mm256_fmsub_pd(g.zr, g.zr, zr2);
    const __m256d zi2 = _mm256_mul_pd(g.zi, g.zi);
    const __m256d zi2Error = _mm256_fmsub_pd(g.zi, g.zi, zi2);

    // zr² - zi² + cr, the small terms summed apart from the chain of the large ones
    const Pair difference = TwoDifference(zr2, zi2);
    const Pair real = TwoSum(difference.high, g.crHigh);
    const __m256d smallTerms = _mm256_add_pd(_mm256_sub_pd(zr2Error, zi2Error), g.crLow);
    const __m256d realTail = _mm256_add_pd(real.low, _mm256_add_pd(difference.low, smallTerms));
    const Narrowed zr =
        Narrow(real.high, realTail, _mm256_fmadd_pd(_mm256_add_pd(zr2, zi2), Splat(kMarginScale), g.marginR));

    // 2 zr zi + ci
    const __m256d twiceZr = _mm256_add_pd(g.zr, g.zr);
    const __m256d cross = _mm256_mul_pd(twiceZr, g.zi);
    const __m256d crossError = _mm256_fmsub_pd(twiceZr, g.zi, cross);
    const Pair imaginary = TwoSum(cross, g.ciHigh);
    const __m256d imaginaryTail = _mm256_add_pd(imaginary.low, _mm256_add_pd(crossError, g.ciLow));
    const Narrowed zi =
        Narrow(imaginary.high, imaginaryTail, _mm256_fmadd_pd(Magnitude(cross), Splat(kMarginScale), g.marginI));

    const __m256d squares = _mm256_fmadd_pd(zr.value, zr.value, _mm256_mul_pd(zi.value, zi.value));
    const __m256d escaped = _mm256_cmp_pd(squares, Splat(4.0 + kNearFour), _CMP_GT_OQ);
    const __m256d nearFour = _mm256_cmp_pd(Magnitude(_mm256_sub_pd(squares, Splat(4.0))), Splat(kNearFour), _CMP_LE_OQ);
    const __m256d decided = _mm256_and_pd(zr.decided, zi.decided);

    const __m256d n = _mm256_add_pd(g.n, Splat(1.0));
    const __m256d periodic =
        _mm256_and_pd(_mm256_cmp_pd(zr.value, g.savedR, _CMP_EQ_OQ), _mm256_cmp_pd(zi.value, g.savedI, _CMP_EQ_OQ));
    return Stepped{zr.value,
                   zi.value,
                   n,
                   _mm256_or_pd(_mm256_andnot_pd(decided, _mm256_castsi256_pd(_mm256_set1_epi64x(-1))), nearFour),
                   _mm256_or_pd(escaped, _mm256_cmp_pd(n, limit, _CMP_EQ_OQ)),
                   periodic,
                   _mm256_cmp_pd(n, g.nextSave, _CMP_EQ_OQ)};
}

Group LoadGroup(const LaneSet& lanes, int first)
{
    return Group{_mm256_load_pd(lanes.zr + first),      _mm256_load_pd(lanes.zi + first),
                 _mm256_load_pd(lanes.crHigh + first),  _mm256_load_pd(lanes.crLow + first),
                 _mm256_load_pd(lanes.ciHigh + first),  _mm256_load_pd(lanes.ciLow + first),
                 _mm256_load_pd(lanes.savedR + first),  _mm256_load_pd(lanes.savedI + first),
                 _mm256_load_pd(lanes.n + first),       _mm256_load_pd(lanes.nextSave + first),
                 _mm256_load_pd(lanes.marginR + first), _mm256_load_pd(lanes.marginI + first)};
}

void MoveOn(Group& g, const Stepped& s)
{
    g.zr = s.zr;
    g.zi = s.zi;
    g.n = s.n;
}

int MaskBits(__m256d mask) { return _mm256_movemask_pd(mask); }

// What happened to each lane in the step that stopped the run, as bits by lane.
struct Events {
    int undecided = 0;
    int ended = 0;
    int periodic = 0;
    int save = 0;  // Brent's cycle detection saves z (rare enough to leave the vector loop for)
    int any() const { return undecided | ended | periodic | save; }
};

constexpr uint32_t kStepsBetweenStopChecks = 512;

// Steps every lane until one of them has an event; the lanes' state is stored after the last step,
// except for undecided lanes, which keep the state before it. No event: the source asked to stop.
Events Iterate(LaneSet& lanes, int16_t iterationLimit, const LaneSource& source)
{
    Group groups[kGroups];
    for (int g = 0; g < kGroups; ++g)
        groups[g] = LoadGroup(lanes, g * kWidth);
    const __m256d limit = Splat(iterationLimit);
    for (uint32_t steps = 1;; ++steps) {
        Stepped stepped[kGroups];
        int any = 0;
        for (int g = 0; g < kGroups; ++g) {
            stepped[g] = Step(groups[g], limit);
            any |= MaskBits(_mm256_or_pd(_mm256_or_pd(stepped[g].undecided, stepped[g].save),
                                         _mm256_or_pd(stepped[g].ended, stepped[g].periodic)));
        }
        if (any == 0) [[likely]] {
            for (int g = 0; g < kGroups; ++g)
                MoveOn(groups[g], stepped[g]);
            if (steps % kStepsBetweenStopChecks == 0 && source.stopped(source.context)) [[unlikely]]
                return Events{};
            continue;
        }
        Events events;
        for (int g = 0; g < kGroups; ++g) {
            const Stepped& s = stepped[g];
            const __m256d keep = s.undecided;
            const int first = g * kWidth;
            _mm256_store_pd(lanes.zr + first, _mm256_blendv_pd(s.zr, groups[g].zr, keep));
            _mm256_store_pd(lanes.zi + first, _mm256_blendv_pd(s.zi, groups[g].zi, keep));
            _mm256_store_pd(lanes.n + first, _mm256_blendv_pd(s.n, groups[g].n, keep));
            events.undecided |= MaskBits(s.undecided) << first;
            events.ended |= MaskBits(s.ended) << first;
            events.periodic |= MaskBits(s.periodic) << first;
            events.save |= MaskBits(s.save) << first;
        }
        return events;
    }
}

struct Run {
    LaneSet& lanes;
    const LaneSource& source;
    int16_t iterationLimit;
    LaneTally& tally;
    bool taking = true;  // the source has not run dry in this run
    bool stop = false;   // finish asked to end the run

    void Finish(int32_t id, int32_t iterations, const EscapeOrbit& end)
    {
        tally.iterations += end.n;
        stop |= source.finish(source.context, id, iterations, end);
    }

    // Gives the lane the source's next point, or leaves it idle.
    void Fill(int lane)
    {
        LanePoint point;
        while (taking && source.take(source.context, point)) {
            double crHigh = 0;
            double crLow = 0;
            double ciHigh = 0;
            double ciLow = 0;
            if (SplitExtended(point.cRe, crHigh, crLow) && SplitExtended(point.cIm, ciHigh, ciLow) &&
                Below(crHigh, kLargestC) && Below(ciHigh, kLargestC) &&
                Below(DoubleOfPacked(point.start.zr), kLargestStart) &&
                Below(DoubleOfPacked(point.start.zi), kLargestStart)) {
                StartLane(lanes, lane, point, crHigh, crLow, ciHigh, ciLow);
                return;
            }
            EscapeOrbit orbit = point.start;
            const int32_t iterations = ContinueEscapeIterations(orbit, point.cRe, point.cIm, iterationLimit, INT32_MAX);
            tally.scalarIterations += orbit.n - point.start.n;
            Finish(point.id, iterations, orbit);
        }
        taking = false;
        IdleLane(lanes, lane);
    }

    // An undecided lane's step in the scalar kernel; true when that ended its point.
    bool StepInScalar(int lane)
    {
        EscapeOrbit orbit = OrbitOfLane(lanes, lane);
        const int32_t iterations = ContinueEscapeIterations(orbit, lanes.cRe[lane], lanes.cIm[lane], iterationLimit, 1);
        ++tally.scalarIterations;
        if (iterations == kEscapeRunning) {
            SetLaneOrbit(lanes, lane, orbit);
            return false;
        }
        Finish(lanes.id[lane], iterations, orbit);
        return true;
    }

    // A lane's step in the vector, with an event: true when that ended its point.
    bool StepInVector(const Events& events, int bit, int lane)
    {
        if ((events.ended & bit) != 0) {
            Finish(lanes.id[lane], static_cast<int32_t>(lanes.n[lane]), OrbitOfLane(lanes, lane));
            return true;
        }
        if ((events.periodic & bit) != 0) {
            Finish(lanes.id[lane], iterationLimit, OrbitOfLane(lanes, lane));
            return true;
        }
        lanes.savedR[lane] = lanes.zr[lane];
        lanes.savedI[lane] = lanes.zi[lane];
        lanes.nextSave[lane] = 2 * lanes.nextSave[lane] + 1;
        return false;
    }

    void Handle(const Events& events)
    {
        for (int lane = 0; lane < kLanes; ++lane) {
            const int bit = 1 << lane;
            if ((events.any() & bit) == 0 || !lanes.busy[lane])
                continue;
            const bool ended = (events.undecided & bit) != 0 ? StepInScalar(lane) : StepInVector(events, bit, lane);
            if (!ended)
                continue;
            lanes.busy[lane] = false;
            Fill(lane);
        }
    }

    bool AnyBusy() const
    {
        for (const bool busy : lanes.busy)
            if (busy)
                return true;
        return false;
    }

    void Go()
    {
        for (int lane = 0; lane < kLanes; ++lane)
            if (!lanes.busy[lane])
                Fill(lane);
        while (!stop && AnyBusy()) {
            const Events events = Iterate(lanes, iterationLimit, source);
            stop = events.any() == 0;
            Handle(events);
        }
    }
};

}  // namespace

void CountOnLanesAvx2(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally)
{
    Run{lanes, source, iterationLimit, tally}.Go();
}
