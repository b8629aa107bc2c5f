// The vector lanes against the scalar kernel, count for count: random points near the boundary at
// many depths, and orbits started on crafted states whose next roundings fall on or beside the ties
// of the 64- and 40-bit roundings, at every exponent distance of the subtraction, cancelling to zero,
// and near both ends of the six-byte range.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/extended_parts.h"
#include "engine/fast_count.h"
#include "engine/lanes.h"
#include "tests/support/extended_values.h"
#include "tests/support/lane_run.h"
#include "tests/support/operands.h"

namespace {

// Iterations the random-point cases run together (fewer under the sanitizers).
const int64_t kRandomIterations = RandomOperandCount(100'000'000);
constexpr int kDepthCases = 6;

int ExponentOf(Extended value) { return ExtendedBiasedExponent(value) - kExtendedBias; }

// The packed form of a six-byte value held as an extended one.
uint64_t Packed(Extended value)
{
    if (value.significand == 0)
        return 0;
    return value.significand | uint64_t{ExtendedIsNegative(value)} << 16 |
        static_cast<uint64_t>(ExtendedBiasedExponent(value));
}

Extended FromDouble(double value, uint64_t lowBits)
{
    if (value == 0)
        return Extended{0, 0};
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
    const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 64)) | (lowBits & 0x7FF);
    return MakeExtended(value < 0, exponent - 1, significand);
}

// The lane sets of this build's table; a test of one this processor lacks is skipped.
const std::vector<std::string> kLaneSets = LaneSetsToTest();

const std::string& LaneSetOf(const std::string& name) { return name; }
template <typename Case>
const std::string& LaneSetOf(const std::tuple<std::string, Case>& param)
{
    return std::get<0>(param);
}

// A test on the lanes named by its parameter.
template <typename Param>
class OnLaneSet : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        const std::string& name = LaneSetOf(this->GetParam());
        const NamedLaneKernel* lanes = LaneKernelNamed(name);
        if (lanes == nullptr)
            GTEST_SKIP() << "this build has no vector lanes";
        if (lanes->kernel == nullptr)
            GTEST_SKIP() << "this processor lacks " << name;
        kernel = lanes->kernel;
    }

    LaneKernel kernel = nullptr;
};

// Counts the points on the lanes, each checked against the scalar kernel from the same start.
template <typename Next>
void ExpectScalarCounts(LaneKernel kernel, int16_t limit, LaneTally& tally, Next next)
{
    std::vector<LanePoint> points;
    int mismatches = 0;
    CountOnLanes(
        kernel, limit, tally,
        [&](LanePoint& point) {
            if (!next(point))
                return false;
            point.id = static_cast<int32_t>(points.size());
            points.push_back(point);
            return true;
        },
        [&](int32_t id, int32_t iterations, const EscapeOrbit& end) {
            const LanePoint& point = points[static_cast<size_t>(id)];
            EscapeOrbit orbit = point.start;
            const int32_t expected = ContinueEscapeIterations(orbit, point.cRe, point.cIm, limit, INT32_MAX);
            const bool sameEnd =
                expected == kEscapeOverflow || (end.zr == orbit.zr && end.zi == orbit.zi && end.n == orbit.n);
            if ((iterations != expected || !sameEnd) && ++mismatches <= 5)
                ADD_FAILURE() << "point " << id << " (c = " << std::hex << point.cRe.significand << " "
                              << point.cRe.signExponent << ", " << point.cIm.significand << " "
                              << point.cIm.signExponent << std::dec << ", z0 = " << std::hex << point.start.zr << ", "
                              << point.start.zi << std::dec << "): lanes " << iterations << " ending at " << std::hex
                              << end.zr << ", " << end.zi << std::dec << ", scalar " << expected << " ending at "
                              << std::hex << orbit.zr << ", " << orbit.zi << std::dec;
        });
    EXPECT_EQ(mismatches, 0);
}

TEST(OrbitHandover, StepByStepEqualsOneGo)
{
    const Extended points[][2] = {
        {MakeExtended(true, -1, 0xC000000000000000), MakeExtended(false, -3, 0xCCCCCCCCCCCCCCCD)},  // -0.75 + 0.1i
        {MakeExtended(true, 0, 0xA000000000000000), Extended{0, 0}},                                // -1.25, period 2
        {MakeExtended(false, -2, 0x8000000000000000), Extended{0, 0}},  // 0.25, slow to settle
        {MakeExtended(true, 1, 0x8000000000000000), Extended{0, 0}},    // -2: |z|² = 4, no escape
        {MakeExtended(false, -1, 0x8000000000000000), MakeExtended(false, -1, 0x8000000000000000)},  // escapes
    };
    for (const auto& c : points) {
        const int32_t expected = EscapeIterationsOfPoint(c[0], c[1], 5000);
        EscapeOrbit orbit;
        int32_t stepped = kEscapeRunning;
        for (int steps = 0; stepped == kEscapeRunning && steps < 10000; ++steps)
            stepped = ContinueEscapeIterations(orbit, c[0], c[1], 5000, 1 + steps % 3);
        EXPECT_EQ(stepped, expected);
    }
}

// Points of the boundary found by bisection along rays from inside the main cardioid, then random
// points around them at 2^-depth.
struct DepthCase {
    const char* name;
    int depth;
    int16_t limit;
};

class LanesNearTheBoundary : public OnLaneSet<std::tuple<std::string, DepthCase>> {};

TEST_P(LanesNearTheBoundary, CountAsTheScalarKernel)
{
    const DepthCase& c = std::get<1>(GetParam());
    std::mt19937_64 random(static_cast<uint64_t>(c.depth) * 7919 + 1);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const auto boundaryPoint = [&] {
        const double angle = 3.14159265358979 * unit(random);
        double inside = 0.0;
        double outside = 2.2;
        for (int step = 0; step < c.depth + 8; ++step) {
            const double middle = (inside + outside) / 2;
            const Extended re = FromDouble(-0.1 + middle * std::cos(angle), 0);
            const Extended im = FromDouble(middle * std::sin(angle), 0);
            (EscapeIterationsOfPoint(re, im, 2000) == 2000 ? inside : outside) = middle;
        }
        return std::pair{-0.1 + inside * std::cos(angle), inside * std::sin(angle)};
    };
    auto centre = boundaryPoint();
    int64_t taken = 0;
    const double spread = std::ldexp(1.0, -c.depth);
    LaneTally tally;
    ExpectScalarCounts(kernel, c.limit, tally, [&](LanePoint& point) {
        if (tally.iterations >= kRandomIterations / kDepthCases)
            return false;
        if (++taken % 64 == 0)
            centre = boundaryPoint();
        point.cRe = FromDouble(centre.first + spread * unit(random), random());
        point.cIm = FromDouble(centre.second + spread * unit(random), random());
        return true;
    });
    RecordProperty("iterations", std::to_string(tally.iterations));
    RecordProperty("scalar iterations", std::to_string(tally.scalarIterations));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, LanesNearTheBoundary,
    ::testing::Combine(::testing::ValuesIn(kLaneSets),
                       ::testing::Values(DepthCase{"Whole", 0, 300}, DepthCase{"Depth8", 8, 2000},
                                         DepthCase{"Depth16", 16, 5000}, DepthCase{"Depth24", 24, 5000},
                                         DepthCase{"Depth34", 34, 3000}, DepthCase{"Depth44", 44, 1000})),
    [](const auto& param) { return std::get<0>(param.param) + "_" + std::get<1>(param.param).name; });

// Crafted starts: z a pair of six-byte values whose squares are 0 to 73 binades apart, and c such that
// the next sums land where the roundings are hardest. One step each: the orbit's end shows its bits.
class Crafter {
public:
    explicit Crafter(uint64_t seed) : generator(seed) {}

    LanePoint Next()
    {
        const int re = Pick(-62, 60);  // the lanes take starts below 2^61
        const int im = re - Pick(0, 36);
        Extended zr = SixByte(re);
        Extended zi = Pick(0, 15) == 0 ? Extended{0, 0} : SixByte(im);
        if (Pick(0, 1) != 0)
            std::swap(zr, zi);
        const Extended two = ExtendedFromInt(2);
        const Extended difference = ExtendedSubtract(ExtendedMultiply(zr, zr), ExtendedMultiply(zi, zi));
        const Extended cross = ExtendedMultiply(ExtendedMultiply(zr, two), zi);
        LanePoint point{Addend(difference), Addend(cross), 0};
        point.start = EscapeOrbit{Packed(zr), Packed(zi), 0, 0, 0, 1};
        return point;
    }

private:
    int Pick(int low, int high) { return low + static_cast<int>(generator() % static_cast<uint64_t>(high - low + 1)); }

    Extended SixByte(int exponent)
    {
        return MakeExtended(Pick(0, 1) != 0, exponent, kIntegerBit | (generator() >> 25) << 24);
    }

    // Low bits of a 64-bit sum on, beside and around the 40-bit halfway point, and the all-ones tail.
    uint64_t Pattern()
    {
        static constexpr uint64_t kPatterns[] = {0x800000, 0x7FFFFF, 0x800001, 0x7FFFFE, 0x800002,
                                                 0xFFFFFF, 0xFFFFFE, 0x000000, 0x000001};
        return kPatterns[Pick(0, std::size(kPatterns) - 1)];
    }

    // A value whose sum with `sum` is crafted: cancelling it, on a pattern at or near its binade or
    // one away (one 64-bit unit's half either side makes the 64-bit rounding a tie), near 2^127 or
    // 2^-128, or a 64-bit value any distance away.
    Extended Addend(Extended sum)
    {
        const bool zero = sum.significand == 0;
        const int exponent = zero ? Pick(-100, 100) : ExponentOf(sum);
        const uint64_t high = generator() & ~uint64_t{0xFFFFFF};
        Extended target;
        switch (Pick(0, 5)) {
        case 0:
            return Negated(sum);
        case 1:
            return MakeExtended(Pick(0, 1) != 0, exponent + Pick(-75, 75), kIntegerBit | generator());
        case 2:
            target = MakeExtended(Pick(0, 1) != 0, 126, ~uint64_t{0xFFFFFF} | Pattern());
            break;
        case 3:
            target = MakeExtended(Pick(0, 1) != 0, Pick(-130, -127), kIntegerBit | high | Pattern());
            break;
        default:
            target = MakeExtended(Pick(0, 3) == 0, std::clamp(exponent + Pick(-1, 1), -126, 125),
                                  kIntegerBit | high | Pattern());
        }
        Extended addend = ExtendedSubtract(target, sum);
        if (Pick(0, 2) == 0) {
            const Extended halfUnit = MakeExtended(Pick(0, 1) != 0, ExponentOf(target) - 64, kIntegerBit);
            addend = ExtendedAdd(addend, halfUnit);
        }
        return addend;
    }

    std::mt19937_64 generator;
};

class LanesOnCraftedStates : public OnLaneSet<std::string> {};

TEST_P(LanesOnCraftedStates, CountAsTheScalarKernel)
{
    Crafter crafter(12345);
    int points = 0;
    LaneTally tally;
    ExpectScalarCounts(kernel, 1, tally, [&](LanePoint& point) {
        if (++points > kRandomIterations / 100)
            return false;
        point = crafter.Next();
        return true;
    });
    EXPECT_GT(tally.scalarIterations, 0);  // the crafted ties reached the scalar kernel
    RecordProperty("iterations", std::to_string(tally.iterations));
    RecordProperty("scalar iterations", std::to_string(tally.scalarIterations));
}

INSTANTIATE_TEST_SUITE_P(LaneSets, LanesOnCraftedStates, ::testing::ValuesIn(kLaneSets),
                         [](const auto& param) { return param.param; });

// Auto is the fastest kernel the processor runs, one of those it has; a lane set it lacks, or an
// unknown name, is refused with a reason and auto taken instead.
TEST(LaneChoice, NamesTheLanesThisProcessorRuns)
{
    bool any = false;
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild()) {
        any |= lanes.kernel != nullptr;
        const LaneChoice choice = ChooseLanes(lanes.name);
        if (lanes.kernel != nullptr) {
            EXPECT_TRUE(choice.kernel == lanes.kernel) << lanes.name;
            EXPECT_EQ(choice.refusal, "") << lanes.name;
        } else {
            EXPECT_FALSE(choice.kernel.has_value()) << lanes.name;
            EXPECT_NE(choice.refusal.find(std::string("lacks ") + lanes.name), std::string::npos) << choice.refusal;
        }
    }
    EXPECT_EQ(VectorLaneKernel() != nullptr, any);
    EXPECT_FALSE(ChooseLanes("auto").kernel.has_value());
    EXPECT_TRUE(ChooseLanes("none").kernel == LaneKernel{nullptr});
    const LaneChoice unknown = ChooseLanes("avx1024");
    EXPECT_FALSE(unknown.kernel.has_value());
    EXPECT_NE(unknown.refusal.find("auto, none"), std::string::npos) << unknown.refusal;
}

}  // namespace
