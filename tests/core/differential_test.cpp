// The x87 against the software arithmetic, bit for bit: every operation on the edge operands of the
// six-byte format and on millions of operands shaped like the iteration's, then whole escape counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/escape_count.h"
#include "core/view.h"
#include "core_test_values.h"
#include "tests/support/x87_extended.h"

namespace {

// The sanitizer builds lower this; the default is ten million.
int64_t RandomOperandCount()
{
    const char* setting = std::getenv("MANDEL48_DIFFERENTIAL_OPERANDS");
    return setting != nullptr ? std::strtoll(setting, nullptr, 10) : 10'000'000;
}

// What an operation gave: its value, or the run-time error that ended the program.
struct Outcome {
    Extended value{};
    uint8_t error = 0;
    CodeLocation where{};
};

bool operator==(const Outcome& a, const Outcome& b)
{
    return a.value == b.value && a.error == b.error && a.where == b.where;
}

void PrintTo(const Outcome& outcome, std::ostream* out)
{
    if (outcome.error != 0) {
        *out << "run-time error " << int{outcome.error} << " at ";
        PrintTo(outcome.where, out);
    } else {
        PrintTo(outcome.value, out);
    }
}

template <typename Action>
Outcome OutcomeOf(Action action)
{
    try {
        return Outcome{action(), 0, {}};
    } catch (const ProgramEnd& end) {
        return Outcome{{}, end.exitCode, end.where};
    }
}

using Operation = Extended (*)(Extended, Extended);

Extended SoftwareOrder(Extended a, Extended b) { return ExtendedFromInt(ExtendedCompare(a, b)); }
Extended X87Order(Extended a, Extended b) { return ExtendedFromInt(X87Compare(a, b)); }

struct OperationPair {
    const char* name;
    Operation software;
    Operation hardware;
};

constexpr OperationPair kOperations[] = {
    {"add", ExtendedAdd, X87Add},
    {"subtract", ExtendedSubtract, X87Subtract},
    {"multiply", ExtendedMultiply, X87Multiply},
    {"divide", ExtendedDivide, X87Divide},
    {"compare", SoftwareOrder, X87Order},
};

class Differential : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kHostHasX87)
            GTEST_SKIP() << "no x87 here: the hardware names run the software arithmetic";
        SetUpHostX87();
    }

    // Compares every operation on the pair; reports the first few differences in full.
    void CompareOperations(Extended a, Extended b)
    {
        for (const OperationPair& operation : kOperations) {
            const Outcome software = OutcomeOf([&] { return operation.software(a, b); });
            const Outcome hardware = OutcomeOf([&] { return operation.hardware(a, b); });
            if (software == hardware) [[likely]]
                continue;
            if (++differences_ <= 10)
                ADD_FAILURE() << operation.name << " of " << ::testing::PrintToString(a) << " and "
                              << ::testing::PrintToString(b) << ": software " << ::testing::PrintToString(software)
                              << ", x87 " << ::testing::PrintToString(hardware);
        }
    }

    int64_t differences_ = 0;
};

std::vector<Extended> EdgeOperands()
{
    std::vector<Extended> operands = {
        Extended{0, 0},                                  // +0
        Extended{0, 0x8000},                             // -0
        PowerOfTwo(0),                                   // 1
        MakeExtended(false, 0, kIntegerBit | 1u << 23),  // 1 + 2^-40
        MakeExtended(false, 0, kIntegerBit | 1u << 22),  // 1 + 2^-41
        MakeExtended(false, 0, kIntegerBit | ((1u << 23) - 1)),
        PowerOfTwo(-128),
        PowerOfTwo(-129),
        MakeExtended(false, -129, ~uint64_t{0}),
        MakeExtended(false, 126, 0xFFFFFFFFFF000000),  // the largest six-byte value
        MakeExtended(false, 126, 0xFFFFFFFFFF800000),  // (2 - 2^-41) * 2^126
        PowerOfTwo(126),
        PowerOfTwo(127),
        ExtendedFromInt(2),
        ExtendedFromInt(4),
        ExtendedFromInt(100),
        ExtendedFromInt(-160),
        ExtendedFromInt(32767),
        ExtendedFromInt(-32768),
        Extended{~uint64_t{0}, 0x7FFE},        // the largest extended value
        Extended{kIntegerBit, 0x0001},         // the smallest normal
        Extended{~uint64_t{0} >> 1, 0x0000},   // the largest denormal
        Extended{1, 0x0000},                   // the smallest denormal
        Extended{kIntegerBit, 0x0000},         // a pseudo-denormal
        Extended{kIntegerBit, 0x7FFF},         // infinity
        Extended{0xC000000000000000, 0x7FFF},  // a quiet not-a-number
        Extended{0xA000000000000000, 0x7FFF},  // a signalling one
        Extended{0x4000000000000000, 0x3FFF},  // an unnormal
        MakeExtended(false, 16382, ~uint64_t{0}),
        PowerOfTwo(-16382 + 63),
        PowerOfTwo(-64),
        MakeExtended(false, 0, 0xEAAAAAAAAAAAAAB0),  // divided by the next one: just above a tie
        MakeExtended(false, 0, 0x8000000000000003),
    };
    const size_t unsignedCount = operands.size();
    for (size_t index = 0; index < unsignedCount; ++index)
        operands.push_back(Negated(operands[index]));
    return operands;
}

TEST_F(Differential, EdgeOperands)
{
    const std::vector<Extended> operands = EdgeOperands();
    for (const Extended a : operands)
        for (const Extended b : operands)
            CompareOperations(a, b);
    EXPECT_EQ(differences_, 0);
}

TEST_F(Differential, WideningEverySixByteExponent)
{
    std::mt19937_64 random(129);
    for (int exponent = 0; exponent < 256; ++exponent) {
        for (int trial = 0; trial < 1000; ++trial) {
            Real48 value;
            const uint64_t bits = random();
            value.bytes[0] = static_cast<uint8_t>(exponent);
            for (int index = 1; index < 6; ++index)
                value.bytes[index] = static_cast<uint8_t>(bits >> 8 * index);
            ASSERT_EQ(X87ToExtended(value), ToExtended(value)) << ::testing::PrintToString(value);
        }
    }
}

// Operands like the iteration's: six-byte values over their whole exponent range, their products, sums,
// differences and quotients by 100, values at and around the six-byte ties, both signs.
class OperandSource {
public:
    Extended SixByte()
    {
        const uint64_t fraction = random_() >> 25;  // 39 bits
        return Signed(kIntegerBit | fraction << 24, 1 + static_cast<int>(random_() % 255) - 129);
    }

    Extended Any()
    {
        switch (random_() % 8) {
        case 0:
            return SixByte();
        case 1:
            return ExtendedMultiply(SixByte(), SixByte());
        case 2:
            return ExtendedAdd(SixByte(), Near(SixByte()));
        case 3:
            return ExtendedSubtract(SixByte(), Near(SixByte()));
        case 4:
            return ExtendedDivide(random_() % 2 == 0 ? SixByte() : ExtendedMultiply(SixByte(), SixByte()),
                                  ExtendedFromInt(100));
        case 5:
            return NearSixByteTie();
        case 6:
            return Signed(random_() | kIntegerBit, static_cast<int>(random_() % 300) - 150);
        default:
            return ExtendedFromInt(static_cast<int16_t>(random_()));
        }
    }

    // A second operand for a: another one, or one close to a or to a power-of-two multiple of it, where
    // sums cancel or land on the ties of the 64-bit rounding.
    Extended Partner(Extended a)
    {
        switch (random_() % 4) {
        case 0:
            return Any();
        case 1:
            return Near(a);
        case 2:
            return Negated(Near(a));
        default:
            return Scaled(Near(a), static_cast<int>(random_() % 140) - 70);
        }
    }

private:
    Extended Signed(uint64_t significand, int exponent)
    {
        return MakeExtended(random_() % 2 == 0, exponent, significand);
    }

    // The same value with a few low bits changed, or with its exponent moved by up to 2.
    Extended Near(Extended value)
    {
        const uint64_t bits = random_();
        if (bits % 3 == 0)
            return Scaled(value, static_cast<int>(bits >> 8) % 5 - 2);
        value.significand ^= (bits >> 8) & ((uint64_t{1} << (bits % 30)) - 1);
        value.significand |= kIntegerBit;
        return value;
    }

    static Extended Scaled(Extended value, int shift)
    {
        const int exponent = (value.signExponent & 0x7FFF) + shift;
        if (value.significand == 0 || exponent < 1 || exponent > 0x7FFE)
            return value;
        value.signExponent = static_cast<uint16_t>((value.signExponent & 0x8000) | exponent);
        return value;
    }

    // A significand whose bit 23 is the tie bit of the six-byte narrowing, with the bits below it at or
    // next to a tie.
    Extended NearSixByteTie()
    {
        constexpr uint64_t kBelow[] = {0, 1, 0x7FFFFF, 0x7FFFFE, 0x400000};
        Extended value = SixByte();
        value.significand |= (random_() % 2) << 23;
        value.significand |= kBelow[random_() % 5];
        return value;
    }

    std::mt19937_64 random_{0x4d414e44454c3438};
};

TEST_F(Differential, RandomOperandsShapedLikeTheIteration)
{
    OperandSource source;
    const int64_t count = RandomOperandCount();
    for (int64_t trial = 0; trial < count; ++trial) {
        const Extended a = source.Any();
        const Extended b = source.Partner(a);
        CompareOperations(a, b);
        CompareOperations(a, ExtendedFromInt(100));
    }
    EXPECT_EQ(differences_, 0) << "over " << count << " operand pairs";
}

// The whole iteration: the raw iteration counts (or the ending) of the two paths over a few views.
struct ViewCase {
    const char* what;
    int zoomIns;
    int zoomOuts;
    int32_t panX;
    int32_t panY;
    int16_t limit;
    int stride;
};

void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.what; }

class DifferentialView : public ::testing::TestWithParam<ViewCase> {};

Outcome CountOutcome(int32_t (*count)(const ViewState&, int16_t, int16_t, int16_t), const ViewState& view,
                     int16_t limit, int x, int y)
{
    return OutcomeOf(
        [&] { return ExtendedFromInt(count(view, limit, static_cast<int16_t>(x), static_cast<int16_t>(y))); });
}

TEST_P(DifferentialView, EscapeCountsAgree)
{
    if (!kHostHasX87)
        GTEST_SKIP() << "no x87 here: the hardware names run the software arithmetic";
    const ViewCase& c = GetParam();
    ViewState view;
    for (int zoom = 0; zoom < c.zoomIns; ++zoom)
        ZoomIn(view);
    for (int zoom = 0; zoom < c.zoomOuts; ++zoom)
        ZoomOut(view);
    PanBy(view, c.panX, c.panY);
    int differences = 0;
    for (int y = -100; y < 100; y += c.stride) {
        for (int x = -160; x < 160; x += c.stride) {
            const Outcome software = CountOutcome(EscapeIterationsSoftware, view, c.limit, x, y);
            const Outcome hardware = CountOutcome(EscapeIterationsX87, view, c.limit, x, y);
            if (software != hardware && ++differences <= 10)
                ADD_FAILURE() << "at (" << x << ", " << y << "): software " << ::testing::PrintToString(software)
                              << ", x87 " << ::testing::PrintToString(hardware);
        }
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Views, DifferentialView,
                         ::testing::Values(ViewCase{"default view", 0, 0, 0, 0, 100, 1},
                                           ViewCase{"default view, limit 50", 0, 0, 0, 0, 50, 1},
                                           ViewCase{"panned and zoomed in 3", 3, 0, -150, 50, 300, 2},
                                           ViewCase{"zoomed in 20 near the edge", 20, 0, 1500000, 0, 400, 4},
                                           ViewCase{"zoomed in 40", 40, 0, 650000000, 200, 200, 5},
                                           ViewCase{"zoomed in 128", 128, 0, 0, 0, 50, 5},
                                           ViewCase{"zoomed in 129", 129, 0, 0, 0, 50, 5},
                                           ViewCase{"zoomed out 5", 0, 5, 0, 0, 100, 2},
                                           ViewCase{"zoomed out 126", 0, 126, 0, 0, 100, 7},
                                           ViewCase{"panned to wrap", 9, 0, 50 * 653, 50 * 700, 100, 2}));

}  // namespace
