// The x87 against the software arithmetic, bit for bit: every operation on the edge operands of the
// six-byte format and on millions of operands shaped like the iteration's, then whole escape counts.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/escape_count.h"
#include "core/view.h"
#include "tests/support/extended_values.h"
#include "tests/support/operands.h"
#include "tests/support/view_case.h"
#include "tests/support/x87_extended.h"

namespace {

// What an operation gave: its value, or the run-time error that ended the program.
struct Outcome {
    Extended value{};
    // Zero means the operation returned a value, so PrintTo prints the error and its location only
    // when this is nonzero.
    uint8_t error = 0;
    CodeLocation where{};
};

// Comparing all three fields makes two endings agree only when both error number and location
// match. C++20 also derives the != used in EscapeCountsAgree from this operator.
bool operator==(const Outcome& a, const Outcome& b)
{
    return a.value == b.value && a.error == b.error && a.where == b.where;
}

// GoogleTest finds this through the argument's namespace, so it must stay beside Outcome. The int
// conversion matters because a uint8_t would be streamed as a character.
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
    Outcome outcome;
    const std::optional<ProgramEnd> end = EndOf([&] { outcome.value = action(); });
    // An ending replaces the whole outcome with a default value, so two runs that end alike
    // compare equal through their error and location alone.
    if (end)
        outcome = Outcome{{}, end->exitCode, end->where};
    return outcome;
}

using Operation = Extended (*)(Extended, Extended);

// Turns the integer order into an Extended so that comparison fits the Operation signature and
// runs through the same loop as the arithmetic.
Extended SoftwareOrder(Extended a, Extended b) { return ExtendedFromInt(ExtendedCompare(a, b)); }
Extended X87Order(Extended a, Extended b) { return ExtendedFromInt(X87Compare(a, b)); }

struct OperationPair {
    const char* name;
    Operation software;
    Operation hardware;
};

// Each row must name the same operation on both sides, since CompareOperations expects equal
// outcomes from them for the same operands.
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
        // A skip raised in SetUp also keeps the test body from running. Without an x87 both sides
        // would be the same software, and agreement would prove nothing.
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
            // The count goes on after the tenth report, so the closing EXPECT_EQ still fails with
            // the full total while the log stays short. ADD_FAILURE does not stop the test, so the
            // remaining operations are still compared.
            if (++differences <= 10)
                ADD_FAILURE() << operation.name << " of " << ::testing::PrintToString(a) << " and "
                              << ::testing::PrintToString(b) << ": software " << ::testing::PrintToString(software)
                              << ", x87 " << ::testing::PrintToString(hardware);
        }
    }

    // GoogleTest builds a new fixture for each test, so the count starts from zero every time.
    int64_t differences = 0;
};

// Builds 33 listed operands and the negation of each, 66 in all. Some values then appear twice,
// such as the two zeros, which only repeats comparisons.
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
    // The size is taken before the loop because the loop appends to the same vector; testing
    // against the live size would never finish. Negated returns a new value, so a reallocation
    // during push_back cannot disturb its argument.
    const size_t unsignedCount = operands.size();
    for (size_t index = 0; index < unsignedCount; ++index)
        operands.push_back(Negated(operands[index]));
    return operands;
}

TEST_F(Differential, EdgeOperands)
{
    const std::vector<Extended> operands = EdgeOperands();
    // Pairs run in both orders and include an operand with itself, because subtract, divide and
    // compare depend on the order. That makes 66 * 66 = 4356 pairs, each put through five
    // operations.
    for (const Extended a : operands)
        for (const Extended b : operands)
            CompareOperations(a, b);
    EXPECT_EQ(differences, 0);
}

TEST_F(Differential, WideningEverySixByteExponent)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937_64 random(129);
    for (int exponent = 0; exponent < 256; ++exponent) {
        for (int trial = 0; trial < 1000; ++trial) {
            Real48 value;
            const uint64_t bits = random();
            value.bytes[0] = static_cast<uint8_t>(exponent);
            // Bytes 1 to 5 come from bits 8 to 47 of the random number, as the multiplication
            // binds tighter than the shift: index 5 shifts by 40. Byte 0 holds the exponent being
            // swept, so it is left alone.
            for (int index = 1; index < 6; ++index)
                value.bytes[index] = static_cast<uint8_t>(bits >> 8 * index);
            // The assertion is fatal, so the test stops at the first value that differs; the
            // fixture's difference count plays no part here.
            ASSERT_EQ(X87ToExtended(value), ToExtended(value)) << ::testing::PrintToString(value);
        }
    }
}

TEST_F(Differential, RandomOperandsShapedLikeTheIteration)
{
    IterationOperands source{0x4d414e44454c3438};
    const int64_t count = RandomOperandCount(10'000'000);
    for (int64_t trial = 0; trial < count; ++trial) {
        // Both draws come from one seeded source, so their order is part of the sequence: swapping
        // or adding a draw changes the operands that follow.
        const Extended a = source.Any();
        const Extended b = source.Partner(a);
        CompareOperations(a, b);
        // The second call puts the same operand against the constant 100, so one trial makes ten
        // comparisons and can add more than one difference to the count.
        CompareOperations(a, ExtendedFromInt(100));
    }
    EXPECT_EQ(differences, 0) << "over " << count << " operand pairs";
}

// The whole iteration: the raw iteration counts (or the ending) of the two paths over a few views.
class DifferentialView : public ::testing::TestWithParam<ViewCase> {};

// Runs one path at one point. The count is carried as an Extended so it fits Outcome, and
// ExtendedFromInt keeps different counts distinct because it is exact for 32-bit integers.
Outcome CountOutcome(int32_t (*count)(const ViewState&, int16_t, int16_t, int16_t), const ViewState& view,
                     int16_t limit, int x, int y)
{
    return OutcomeOf(
        [&] { return ExtendedFromInt(count(view, limit, static_cast<int16_t>(x), static_cast<int16_t>(y))); });
}

TEST_P(DifferentialView, EscapeCountsAgree)
{
    // The host check is repeated because this fixture does not derive from Differential and so
    // does not inherit its SetUp.
    if (!kHostHasX87)
        GTEST_SKIP() << "no x87 here: the hardware names run the software arithmetic";
    const ViewCase& c = GetParam();
    const ViewState view = MakeView(c);
    int differences = 0;
    // The grid covers y from -100 to 99 and x from -160 to 159. A stride of 1 visits 200 * 320 =
    // 64000 points; a stride of 7 visits 29 * 46 = 1334.
    for (int y = -100; y < 100; y += c.stride) {
        for (int x = -160; x < 160; x += c.stride) {
            const Outcome software = CountOutcome(EscapeIterationsSoftware, view, c.limit, x, y);
            const Outcome hardware = CountOutcome(EscapeIterationsX87, view, c.limit, x, y);
            // The short circuit matters: differences goes up only when the outcomes differ, and
            // reporting stops after ten.
            if (software != hardware && ++differences <= 10)
                ADD_FAILURE() << "at (" << x << ", " << y << "): software " << ::testing::PrintToString(software)
                              << ", x87 " << ::testing::PrintToString(hardware);
        }
    }
    EXPECT_EQ(differences, 0);
}

// Each view becomes a test of its own, so a mismatch in one does not hide the others. In the last
// view 50 * 653 = 32650 still fits a signed 16-bit integer, while 50 * 700 = 35000 is past its
// limit of 32767.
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
