#pragma once

// The vector kernel, written once for any vector unit: the step of a group of lanes and the lanes'
// schedule (refilling a lane whose point ends, handing undecided steps to the scalar kernel). A file
// per instruction set (lanes_avx2.cpp, lanes_avx512.cpp, lanes_simd128.cpp), built for that set
// alone, includes this with its own vector operations. Everything here is in an unnamed namespace, so
// each of those files gets a copy of its own, built for its own set: nothing built for a wider unit is
// shared with code that runs where the processor lacks it.
//
// A narrowed value has a 40-bit significand, which a double holds exactly, and the product of two is
// exactly p + e with p = a × b and e = a × b - p (from a fused multiply-add, or summed from split
// halves). So each coordinate's next value, before its roundings, is a short sum of doubles (zr² - zi² +
// c or 2 zr zi + c, c's 64 bits held as two doubles) that error-free sums give to about 100 bits. The
// reference rounds that value three times to 64 bits and then to 40 (on bit 23 of the 64, halves away
// from zero); the 64-bit roundings move it by less than 2^-62 of the largest term, so when the sum lies
// farther than that (with room to spare) from every halfway point of the 40-bit grid, rounding it to
// the nearest 40-bit value gives the reference's bits. Otherwise the lane takes that one step in the
// scalar kernel. The same holds for the escape test against 4; the six-byte range's bottom (2^-128,
// below which a value becomes zero) is left to the scalar kernel, and points that could reach its top
// (2^127) run there altogether. A coordinate that is zero by construction (all its terms zero) is
// exactly zero.
//
// The vector operations V gives: Vector and Mask types, kWidth lanes to a Vector, kGroups Vectors a
// step, kBranchOnSave (whether a step looks for a save before making one: it pays where a group's few
// lanes seldom save, and costs where the branch often goes the other way); Splat, Load, Store, Add,
// Sub, Mul, Squares(zr, zi) (the SquareTerms below; from SquaresFromProductErrors where the unit has
// ProductError(a, b, p) = a × b - p exactly), MulAdd and MulSub (rounded once or twice), Abs,
// ExponentBits (the exponent field alone), RoundTo40Bits (the nearest double with a 40-bit
// significand, halves away from zero, by an integer add to the bits and a mask; zero stays zero), the
// ordered comparisons Less, LessEqual, Greater, GreaterEqual, Equal, the masks' And, Or, Not,
// Select(mask, ifSet, otherwise) and Bits (one bit per lane).

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/extended_parts.h"
#include "engine/fast_count.h"
#include "engine/lanes.h"

namespace {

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
// RoundTo40Bits in each unit: a double's 52 stored significand bits less a narrowed value's 39 are
// dropped; half their unit is added to the bits first, so a carry rounds up.
constexpr int kDroppedBits = 52 - 39;
constexpr int64_t kHalfDroppedUnit = int64_t{1} << (kDroppedBits - 1);
constexpr int64_t kKeptBits = ~((int64_t{1} << kDroppedBits) - 1);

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
    // The format's masks, not its inline helpers: the files that include this share no inline code.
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
    lanes.trapFound[lane] = false;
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

bool Below(double value, double bound) { return value < bound && value > -bound; }

// The vector step.

template <typename V>
struct Pair {
    typename V::Vector high;
    typename V::Vector low;
};

// a + b = high + low exactly.
template <typename V>
[[gnu::always_inline]] inline Pair<V> TwoSum(typename V::Vector a, typename V::Vector b)
{
    const auto sum = V::Add(a, b);
    const auto bPart = V::Sub(sum, a);
    const auto aPart = V::Sub(sum, bPart);
    return Pair<V>{sum, V::Add(V::Sub(a, aPart), V::Sub(b, bPart))};
}

// a - b = high + low exactly.
template <typename V>
[[gnu::always_inline]] inline Pair<V> TwoDifference(typename V::Vector a, typename V::Vector b)
{
    const auto difference = V::Sub(a, b);
    const auto bPart = V::Sub(difference, a);  // about -b
    const auto aPart = V::Sub(difference, bPart);
    return Pair<V>{difference, V::Sub(V::Sub(a, aPart), V::Add(b, bPart))};
}

template <typename V>
struct Narrowed {
    typename V::Vector value;
    typename V::Mask decided;  // set where value is the reference's
};

// The sum head + tail rounded to 40 bits, decided where it lies farther than the margin from every
// halfway point of the 40-bit grid of its binade, and not near the bottom of the range; or zero by
// construction. The double sum and the exact one lie in different binades only within half a unit
// of the double of the power of two between them, which is then the value on either grid.
template <typename V>
[[gnu::always_inline]] inline Narrowed<V> Narrow(typename V::Vector head, typename V::Vector tail,
                                                 typename V::Vector margin)
{
    const auto sum = V::Add(head, tail);
    const auto value = V::RoundTo40Bits(sum);
    const auto binade = V::ExponentBits(sum);
    // Where room is left below, the tail is below 2^-31 of the sum (the margin grows with the terms
    // whose roundings make the tail), so head - value is exact (the two within a factor of 2) and rest
    // is the sum's distance from value to within 2^-53 of itself.
    const auto rest = V::Add(V::Sub(head, value), tail);
    const auto room = V::MulSub(binade, V::Splat(0x1p-40), margin);  // half the grid's unit, less the margin
    const auto clear = V::Less(V::Abs(rest), room);
    const auto inRange = V::GreaterEqual(binade, V::Splat(kSmallest));
    const auto zero = V::Equal(margin, V::Splat(0.0));
    return Narrowed<V>{value, V::Or(V::And(clear, inRange), zero)};
}

// zr² - zi² = zr2 - zi2 + realRest and 2 zr zi = cross + crossRest, each rest to within 2^-68 of the
// larger square or of 2 zr zi; zr2, zi2 and cross, which scale the margins, within 2^-17 of zr², zi²
// and 2 zr zi.
template <typename V>
struct SquareTerms {
    typename V::Vector zr2, zi2, realRest, cross, crossRest;
};

// The terms where the unit gives a product's error in one operation: each rest exact but for one
// rounding.
template <typename V>
[[gnu::always_inline]] inline SquareTerms<V> SquaresFromProductErrors(typename V::Vector zr, typename V::Vector zi)
{
    const auto zr2 = V::Mul(zr, zr);
    const auto zi2 = V::Mul(zi, zi);
    const auto twiceZr = V::Add(zr, zr);
    const auto cross = V::Mul(twiceZr, zi);
    return SquareTerms<V>{zr2, zi2, V::Sub(V::ProductError(zr, zr, zr2), V::ProductError(zi, zi, zi2)), cross,
                          V::ProductError(twiceZr, zi, cross)};
}

// A group's state that changes as it steps; c and the margins are read from the lanes at every step
// (held in registers, two groups' of them would not fit).
template <typename V>
struct Group {
    typename V::Vector zr, zi, savedR, savedI, n, nextSave;
};

// |z|² of a narrowed z, as the escape test takes it.
template <typename V>
[[gnu::always_inline]] inline typename V::Vector SquaredModulus(typename V::Vector zr, typename V::Vector zi)
{
    return V::MulAdd(zr, zr, V::Mul(zi, zi));
}

// A step's outcome: undecided where a coordinate's rounding is not, atFour where |z|² is 4 or beyond
// but for the 64-bit roundings' reach (escaped, or too near 4 to tell: an event either way, told apart
// by Escaped once there is one).
template <typename V>
struct Stepped {
    typename V::Vector zr, zi, n;
    typename V::Mask undecided, atFour, periodic, save;
};

template <typename V>
[[gnu::always_inline]] inline Stepped<V> Step(const Group<V>& g, const LaneSet& lanes, int first)
{
    const SquareTerms<V> terms = V::Squares(g.zr, g.zi);

    // zr² - zi² + cr, the small terms summed apart from the chain of the large ones
    const Pair<V> difference = TwoDifference<V>(terms.zr2, terms.zi2);
    const Pair<V> real = TwoSum<V>(difference.high, V::Load(lanes.crHigh + first));
    const auto smallTerms = V::Add(terms.realRest, V::Load(lanes.crLow + first));
    const auto realTail = V::Add(real.low, V::Add(difference.low, smallTerms));
    const Narrowed<V> zr =
        Narrow<V>(real.high, realTail,
                  V::MulAdd(V::Add(terms.zr2, terms.zi2), V::Splat(kMarginScale), V::Load(lanes.marginR + first)));

    // 2 zr zi + ci
    const Pair<V> imaginary = TwoSum<V>(terms.cross, V::Load(lanes.ciHigh + first));
    const auto imaginaryTail = V::Add(imaginary.low, V::Add(terms.crossRest, V::Load(lanes.ciLow + first)));
    const Narrowed<V> zi =
        Narrow<V>(imaginary.high, imaginaryTail,
                  V::MulAdd(V::Abs(terms.cross), V::Splat(kMarginScale), V::Load(lanes.marginI + first)));

    const auto atFour = V::GreaterEqual(SquaredModulus<V>(zr.value, zi.value), V::Splat(4.0 - kNearFour));
    const auto n = V::Add(g.n, V::Splat(1.0));
    const auto periodic = V::And(V::Equal(zr.value, g.savedR), V::Equal(zi.value, g.savedI));
    return Stepped<V>{
        zr.value, zi.value, n, V::Not(V::And(zr.decided, zi.decided)), atFour, periodic, V::Equal(n, g.nextSave)};
}

// Where a step at four or beyond escaped: |z|² beyond 4 by more than the roundings could move it.
template <typename V>
typename V::Mask Escaped(const Stepped<V>& s)
{
    return V::And(s.atFour, V::Greater(SquaredModulus<V>(s.zr, s.zi), V::Splat(4.0 + kNearFour)));
}

template <typename V>
Group<V> LoadGroup(const LaneSet& lanes, int first)
{
    return Group<V>{V::Load(lanes.zr + first),     V::Load(lanes.zi + first), V::Load(lanes.savedR + first),
                    V::Load(lanes.savedI + first), V::Load(lanes.n + first),  V::Load(lanes.nextSave + first)};
}

// A step taken: z and n move on, and where the cycle check saves z (on the schedule of fast_count.h),
// the saved z and the next iteration to save at: n + bit_floor(n + base) / 2^shift, the power of two
// taken as the double's exponent bits.
template <typename V>
[[gnu::always_inline]] inline void MoveOn(Group<V>& g, const Stepped<V>& s, typename V::Mask save)
{
    g.zr = s.zr;
    g.zi = s.zi;
    g.n = s.n;
    if constexpr (V::kBranchOnSave)
        if (V::Bits(save) == 0) [[likely]]
            return;
    g.savedR = V::Select(save, s.zr, g.savedR);
    g.savedI = V::Select(save, s.zi, g.savedI);
    const auto spacing = V::ExponentBits(V::Add(s.n, V::Splat(kSaveSpacingBase)));
    g.nextSave = V::Select(save, V::MulAdd(spacing, V::Splat(1.0 / (1 << kSaveSpacingShift)), s.n), g.nextSave);
}

// What happened to each lane in the step that stopped the run, as bits by lane, and the steps taken;
// none at a step where a lane's orbit is to be checked against its region (orbit_trap.h).
struct Events {
    uint32_t undecided = 0;
    uint32_t ended = 0;
    uint32_t periodic = 0;
    uint32_t steps = 0;
    uint32_t checked = 0;  // at an iteration at which their orbits are checked
    bool stopped = false;  // the source asked to stop
    uint32_t any() const { return undecided | ended | periodic; }
};

constexpr uint32_t kStepsBetweenStopChecks = 512;

// The lanes' state after a step with an event, but for undecided lanes, which keep the state before it.
template <typename V>
[[gnu::always_inline]] inline void StoreAfterEvent(LaneSet& lanes, int first, const Group<V>& g, const Stepped<V>& s,
                                                   typename V::Vector limit, Events& events)
{
    const auto escaped = Escaped<V>(s);
    const auto ended = V::Or(escaped, V::Equal(s.n, limit));
    const auto keep = V::Or(s.undecided, V::And(s.atFour, V::Not(escaped)));
    Group<V> next = g;
    MoveOn<V>(next, s, V::And(s.save, V::Not(V::Or(ended, s.periodic))));
    V::Store(lanes.zr + first, V::Select(keep, g.zr, next.zr));
    V::Store(lanes.zi + first, V::Select(keep, g.zi, next.zi));
    V::Store(lanes.n + first, V::Select(keep, g.n, next.n));
    V::Store(lanes.savedR + first, V::Select(keep, g.savedR, next.savedR));
    V::Store(lanes.savedI + first, V::Select(keep, g.savedI, next.savedI));
    V::Store(lanes.nextSave + first, V::Select(keep, g.nextSave, next.nextSave));
    events.undecided |= V::Bits(keep) << first;
    events.ended |= V::Bits(ended) << first;
    events.periodic |= V::Bits(s.periodic) << first;
}

// Whether the lane's orbit is to be checked against its region at its next iteration of checks.
bool ChecksTrap(const LaneSet& lanes, int lane) { return !lanes.trapFound[lane] || HasOrbitTrap(lanes.trap[lane]); }

// The steps until the first of the busy lanes reaches the limit or an iteration at which its orbit is
// checked (more than a run takes if none will), and the lanes checked then, as bits.
struct Pause {
    uint32_t steps;
    uint32_t checked;
};

Pause PauseAhead(const LaneSet& lanes, int used, int16_t iterationLimit)
{
    double fewest = UINT32_MAX;
    double check[kLanes];
    const bool limitFirst = iterationLimit >= 1 && iterationLimit <= kFirstTrapCheck;  // for every lane
    for (int lane = 0; lane < used; ++lane) {
        check[lane] = UINT32_MAX;
        if (!lanes.busy[lane])
            continue;
        const double n = lanes.n[lane];
        if (n < iterationLimit && iterationLimit - n < fewest)
            fewest = iterationLimit - n;
        if (!limitFirst && ChecksTrap(lanes, lane))
            check[lane] = NextTrapCheck(static_cast<int32_t>(n)) - n;
        fewest = check[lane] < fewest ? check[lane] : fewest;
    }
    uint32_t checked = 0;
    for (int lane = 0; lane < used; ++lane)
        checked |= check[lane] == fewest ? uint32_t{1} << lane : 0;
    return Pause{static_cast<uint32_t>(fewest), checked};
}

// Steps every lane until one of them has an event or is to be checked; the lanes' state is stored
// after the last step, except for undecided lanes, which keep the state before it. The groups are
// named by constants (G...), so that the compiler can keep them in registers. n moves on by one a step
// in every lane, so the step at which one reaches the limit or a check is known ahead.
template <typename V, int... G>
Events IterateGroups(LaneSet& lanes, int16_t iterationLimit, const LaneSource& source, std::integer_sequence<int, G...>)
{
    Group<V> groups[] = {LoadGroup<V>(lanes, G * V::kWidth)...};
    const Pause pause = PauseAhead(lanes, V::kWidth * V::kGroups, iterationLimit);
    for (uint32_t steps = 1;; ++steps) {
        const Stepped<V> stepped[] = {Step<V>(groups[G], lanes, G * V::kWidth)...};
        const uint32_t any =
            (V::Bits(V::Or(V::Or(stepped[G].undecided, stepped[G].atFour), stepped[G].periodic)) | ...);
        if (any == 0 && steps != pause.steps) [[likely]] {
            (MoveOn<V>(groups[G], stepped[G], stepped[G].save), ...);
            if (steps % kStepsBetweenStopChecks == 0 && source.stopped(source.context)) [[unlikely]]
                return Events{.steps = steps, .stopped = true};
            continue;
        }
        Events events{.steps = steps, .checked = steps == pause.steps ? pause.checked : 0};
        const auto limit = V::Splat(iterationLimit);
        (StoreAfterEvent<V>(lanes, G * V::kWidth, groups[G], stepped[G], limit, events), ...);
        return events;
    }
}

template <typename V>
Events Iterate(LaneSet& lanes, int16_t iterationLimit, const LaneSource& source)
{
    return IterateGroups<V>(lanes, iterationLimit, source, std::make_integer_sequence<int, V::kGroups>{});
}

// The lanes' schedule: every lane kept busy with the source's points while it has any.
template <typename V>
struct Run {
    static constexpr int kUsed = V::kWidth * V::kGroups;
    static_assert(kUsed <= kLanes && kUsed <= 32);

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

    // Where the lane's orbit ended, as the source wants it.
    EscapeOrbit EndOfLane(int lane) const
    {
        if (source.wantsEnds)
            return OrbitOfLane(lanes, lane);
        EscapeOrbit end;
        end.n = static_cast<int32_t>(lanes.n[lane]);
        return end;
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

    // Whether the lane's orbit, at one of its checks, is inside its region: it would run to the limit.
    bool Trapped(int lane)
    {
        if (!lanes.trapFound[lane]) {
            lanes.trap[lane] = OrbitTrapOf(lanes.cRe[lane], lanes.cIm[lane]);
            lanes.trapFound[lane] = true;
        }
        return InOrbitTrap(lanes.trap[lane], lanes.zr[lane], lanes.zi[lane]);
    }

    void Handle(const Events& events)
    {
        for (int lane = 0; lane < kUsed; ++lane) {
            const uint32_t bit = uint32_t{1} << lane;
            if (((events.any() | events.checked) & bit) == 0 || !lanes.busy[lane])
                continue;
            if ((events.any() & bit) == 0) {  // at a check
                if (!Trapped(lane))
                    continue;
                Finish(lanes.id[lane], iterationLimit, EndOfLane(lane));
            } else if ((events.undecided & bit) != 0) {
                if (!StepInScalar(lane))
                    continue;
            } else {  // ended (escaped or at the limit) or periodic in the vector
                const bool ended = (events.ended & bit) != 0;
                Finish(lanes.id[lane], ended ? static_cast<int32_t>(lanes.n[lane]) : iterationLimit, EndOfLane(lane));
            }
            lanes.busy[lane] = false;
            Fill(lane);
        }
    }

    bool AnyBusy() const
    {
        for (int lane = 0; lane < kUsed; ++lane)
            if (lanes.busy[lane])
                return true;
        return false;
    }

    void Go()
    {
        for (int lane = 0; lane < kUsed; ++lane)
            if (!lanes.busy[lane])
                Fill(lane);
        while (!stop && AnyBusy()) {
            const Events events = Iterate<V>(lanes, iterationLimit, source);
            tally.laneSteps += int64_t{events.steps} * kUsed;
            stop = events.stopped;
            if (!stop)
                Handle(events);
        }
    }
};

template <typename V>
void CountOnLanesWith(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally)
{
    Run<V>{lanes, source, iterationLimit, tally}.Go();
}

}  // namespace
