// The trapping regions: found where c's fixed point or 2-cycle attracts (their centres checked against
// the cycle's own equations), or for real c, and nowhere else; and no orbit that starts in one, at its
// corners where it is tightest, ever leaves the region's disks or escapes under the six-byte
// roundings, down to the smallest regions near the edges of the cardioid and of the 2-cycle's disk.

#include "engine/orbit_trap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "engine/fast_count.h"
#include "engine/unpacked.h"
#include "tests/support/extended_values.h"

namespace {

using Complex = std::complex<double>;

Extended ExtendedOf(double value)
{
    if (value == 0)
        return Extended{0, 0};
    int exponent = 0;
    const double fraction = std::frexp(std::abs(value), &exponent);
    return MakeExtended(value < 0, exponent - 1, static_cast<uint64_t>(std::ldexp(fraction, 64)));
}

// The narrowed value nearest to a double, packed as the kernels keep it.
PackedReal PackedOf(double value)
{
    if (value == 0)
        return 0;
    int exponent = 0;
    std::frexp(value, &exponent);
    const double rounded = std::ldexp(std::round(std::ldexp(value, 40 - exponent)), exponent - 40);
    const double fraction = std::frexp(std::abs(rounded), &exponent);
    const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 40));
    return significand << 24 | uint64_t{rounded < 0 ? 1U : 0U} << 16 |
        static_cast<uint64_t>(exponent - 1 + kExtendedBias);
}

enum class Region { None, Segment, FixedPoint, TwoCycle };

Region RegionOf(const OrbitTrap& trap)
{
    if (!HasOrbitTrap(trap))
        return Region::None;
    if (trap.halfI[0] == 0)
        return Region::Segment;
    return trap.halfR[1] < 0 ? Region::FixedPoint : Region::TwoCycle;
}

struct TrapCase {
    const char* name;
    Complex c;
    Region region;
};

// c = p - p² has the fixed point p, attracting while |2p| < 1.
Complex WithFixedPoint(double twiceModulus, double angle)
{
    return std::polar(twiceModulus / 2, angle) * (1.0 - std::polar(twiceModulus / 2, angle));
}

// c = -1 + λ/4 has a 2-cycle of multiplier λ.
Complex WithTwoCycle(double modulus, double angle) { return -1.0 + std::polar(modulus / 4, angle); }

const TrapCase kCases[] = {
    {"FixedPoint", WithFixedPoint(0.6, 1.5707963267948966), Region::FixedPoint},
    {"FixedPointNearTheCardioidsEdge", WithFixedPoint(1 - 1e-4, 1.0), Region::FixedPoint},
    {"FixedPointAtTheSmallestRegion", WithFixedPoint(1 - 2e-5, 2.5), Region::FixedPoint},
    {"FixedPointTooWeakForAnyRegion", WithFixedPoint(1 - 1e-9, 1.0), Region::None},
    {"TwoCycle", Complex{-1, 0.1}, Region::TwoCycle},
    {"TwoCycleNearItsDisksEdge", WithTwoCycle(1 - 1e-4, 2.0), Region::TwoCycle},
    {"TwoCycleAtTheSmallestRegion", WithTwoCycle(1 - 3e-5, -1.0), Region::TwoCycle},
    {"RealInTheCardioid", Complex{0.2, 0}, Region::Segment},
    {"RealZero", Complex{0, 0}, Region::Segment},
    {"RealOnTheAntenna", Complex{-1.3, 0}, Region::Segment},
    {"RealNearMinusTwo", Complex{-1.999, 0}, Region::Segment},
    {"RealMinusTwo", Complex{-2, 0}, Region::None},
    {"RealAtTheCusp", Complex{0.25, 0}, Region::None},
    {"RealPastTheCusp", Complex{0.3, 0}, Region::None},
    {"PeriodThreeCentre", Complex{-0.1225611668766536, 0.7448617666197442}, Region::None},
    {"Outside", Complex{1, 1}, Region::None},
};

class OrbitTraps : public ::testing::TestWithParam<TrapCase> {};

TEST_P(OrbitTraps, AreFoundWhereTheCycleAttracts)
{
    const TrapCase& param = GetParam();
    const OrbitTrap trap = OrbitTrapOf(ExtendedOf(param.c.real()), ExtendedOf(param.c.imag()));
    ASSERT_EQ(RegionOf(trap), param.region);
    const Complex first{trap.centreR[0], trap.centreI[0]};
    const Complex second{trap.centreR[1], trap.centreI[1]};
    if (param.region == Region::FixedPoint) {
        EXPECT_LT(std::abs(first * first + param.c - first), 1e-12);
    }
    if (param.region == Region::TwoCycle) {  // the roots of z² + z + c + 1
        EXPECT_LT(std::abs(first + second + 1.0), 1e-12);
        EXPECT_LT(std::abs(first * second - (param.c + 1.0)), 1e-12);
    }
    if (param.region == Region::Segment) {
        EXPECT_EQ(first, Complex{});
    }
}

// Steps an orbit from inside the region, each z checked to lie in one of the disks the boxes are drawn
// in (on the real segment for real c) and not to have escaped.
void ExpectOrbitStaysInside(const OrbitTrap& trap, Complex c, Complex start)
{
    const Extended cRe = ExtendedOf(c.real());
    const Extended cIm = ExtendedOf(c.imag());
    EscapeOrbit orbit{PackedOf(start.real()), PackedOf(start.imag()), ~uint64_t{0}, ~uint64_t{0}, 0, INT32_MAX};
    const Complex z0{NarrowedToDouble(orbit.zr), NarrowedToDouble(orbit.zi)};
    ASSERT_TRUE(InOrbitTrap(trap, z0.real(), z0.imag())) << "start " << z0;
    for (int step = 0; step < 3000; ++step) {
        const int32_t result = ContinueEscapeIterations(orbit, cRe, cIm, 32767, 1);
        ASSERT_TRUE(result == kEscapeRunning || result == 32767) << "escaped at step " << step;
        const Complex z{NarrowedToDouble(orbit.zr), NarrowedToDouble(orbit.zi)};
        bool inside = false;
        for (int box = 0; box < 2; ++box) {
            const Complex centre{trap.centreR[box], trap.centreI[box]};
            if (trap.halfI[box] == 0)
                inside = inside || (z.imag() == 0 && std::abs(z.real()) <= trap.halfR[box]);
            else if (trap.halfR[box] >= 0)
                inside = inside || std::abs(z - centre) <= trap.halfR[box] * std::sqrt(2.0) * (1 + 0x1p-19);
        }
        ASSERT_TRUE(inside) << "left the region at step " << step << ": z = " << z;
    }
}

TEST_P(OrbitTraps, NoOrbitFromInsideLeaves)
{
    const TrapCase& param = GetParam();
    const OrbitTrap trap = OrbitTrapOf(ExtendedOf(param.c.real()), ExtendedOf(param.c.imag()));
    const double inward = 1 - 0x1p-20;  // so that rounding the corner to six bytes keeps it inside
    for (int box = 0; box < 2; ++box) {
        if (trap.halfR[box] < 0)
            continue;
        const Complex centre{trap.centreR[box], trap.centreI[box]};
        const double r = trap.halfR[box] * inward;
        const double i = trap.halfI[box] * inward;
        for (const Complex corner : {Complex{r, i}, Complex{-r, i}, Complex{r, -i}, Complex{-r, -i}, Complex{}}) {
            SCOPED_TRACE(::testing::Message() << "box " << box << ", start at centre + " << corner);
            ExpectOrbitStaysInside(trap, param.c, centre + corner);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, OrbitTraps, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TrapCase>& param) { return std::string(param.param.name); });

TEST(OrbitTraps, AreCheckedAtFixedIterations)
{
    std::vector<int32_t> checks;
    for (int32_t n = 0; n < 1100; n = NextTrapCheck(n))
        checks.push_back(n);
    EXPECT_EQ(checks, (std::vector<int32_t>{0, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640, 768, 896, 1024}));
    EXPECT_EQ(NextTrapCheck(INT32_MAX - 1), INT32_MAX);
}

}  // namespace
