/*
 * Types whole lines and checks the number that ReadNumberLine takes from them. Blanks and empty
 * lines before the number are skipped, then a run of at most 32 characters is converted and the
 * rest of its line is thrown away. The value must fit 32 bits, and its low 16 bits are the result.
 * A run that is no number ends the program with error 106, which ExitCodeOf turns into an exit
 * code and a report.
 */
#include "tests/runtime/runtime_fixture.h"

namespace {

struct NumberCase {
    const char* name;
    std::string typed;
    std::optional<int16_t> number;  // none: run-time error 106
};

void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class NumberLine : public PlatformTest, public testing::WithParamInterface<NumberCase> {};

TEST_P(NumberLine, GivesTheNumberOrEndsWithError106)
{
    StartInTextMode();
    Script(Typed(GetParam().typed));
    int16_t number = 0;
    // Stays empty when the step returns normally; number is then valid. If the program ends,
    // number keeps its 0 and is not checked.
    std::optional<int> exitCode = ExitCodeOf([&] { number = ReadNumberLine(runtime); });
    if (GetParam().number) {
        ASSERT_EQ(exitCode, std::nullopt);
        EXPECT_EQ(number, *GetParam().number);
        EXPECT_EQ(machine.standardOutput, "");
    } else {
        EXPECT_EQ(exitCode, 106);
        EXPECT_EQ(machine.standardOutput, "Runtime error 106 at 0004:0001.\r\n");
        EXPECT_EQ(GetVideoMode(machine), kTextMode);
    }
}

// With one more digit this makes a run of exactly 32 characters, so the "xyz" after it is cut off
// and does no harm.
const std::string k31Zeros(31, '0');

// Low 16 bits, read as signed: 70000 - 65536 = 4464, 40000 - 65536 = -25536, and 2147483647 is
// 0x7FFFFFFF, whose 0xFFFF reads as -1. Decimals must lie between -2147483648 and 2147483647,
// while hex may use all 32 bits; leading zeros do not count towards them.
INSTANTIATE_TEST_SUITE_P(
    Runtime, NumberLine,
    testing::Values(NumberCase{"Plain", "42\r", 42}, NumberCase{"BlanksBefore", "  42\r", 42},
                    NumberCase{"EmptyLineFirst", "\r42\r", 42}, NumberCase{"BlankLinesFirst", "   \r \r7\r", 7},
                    NumberCase{"Plus", "+7\r", 7}, NumberCase{"Minus", "-12\r", -12},
                    NumberCase{"MinusZero", "-0\r", 0}, NumberCase{"Hex", "$7F\r", 127},
                    NumberCase{"HexLowerCase", "$ff\r", 255}, NumberCase{"NegatedHex", "-$10\r", -16},
                    NumberCase{"AllOnesHex", "$FFFFFFFF\r", -1}, NumberCase{"HexLeadingZeros", "$0000000FF\r", 255},
                    NumberCase{"HexTooLong", "$100000000\r", {}}, NumberCase{"Exponent", "1e3\r", {}},
                    NumberCase{"LonePlus", "+\r", {}}, NumberCase{"LoneDollar", "$\r", {}},
                    NumberCase{"SignAndDollar", "-$\r", {}}, NumberCase{"TwoSigns", "+-5\r", {}},
                    NumberCase{"TrailingLetter", "12a\r", {}}, NumberCase{"HighCharacter", "12\xE9\r", {}},
                    NumberCase{"HexWithSignInside", "$-1\r", {}}, NumberCase{"TwoToThe32", "4294967296\r", {}},
                    NumberCase{"TwoToThe31", "2147483648\r", {}}, NumberCase{"LargestDecimal", "2147483647\r", -1},
                    NumberCase{"SmallestDecimal", "-2147483648\r", 0}, NumberCase{"BelowSmallest", "-2147483649\r", {}},
                    NumberCase{"Low16Bits", "70000\r", 4464}, NumberCase{"Low16BitsNegative", "40000\r", -25536},
                    NumberCase{"RestOfLineDiscarded", "100 abc\r", 100},
                    NumberCase{"RunCutAt32", k31Zeros + "7" + "xyz\r", 7},
                    NumberCase{"RunOf32DigitsTooLarge", std::string(32, '9') + "\r", {}}),
    CaseName<NumberCase>);

TEST_F(PlatformTest, EachNumberStartsOnAFreshLine)
{
    StartInTextMode();
    // The 6 is dropped with the rest of its line, so the second call reads the 7.
    Script(Typed("5 6\r7\r"));
    EXPECT_EQ(ReadNumberLine(runtime), 5);
    EXPECT_EQ(ReadNumberLine(runtime), 7);
}

TEST_F(PlatformTest, AnEmptyLineIsPassedOverWithoutAPrompt)
{
    StartInTextMode();
    WritePrompt(runtime, "N: ");
    // The empty line still echoes its Enter, which puts 42 on row 1, and the prompt is not
    // repeated.
    Script(Typed("\r42\r"));
    EXPECT_EQ(ReadNumberLine(runtime), 42);
    EXPECT_EQ(Row(0), "N:");
    EXPECT_EQ(Row(1), "42");
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{2, 0}));
}

TEST_F(PlatformTest, TheLineIsEchoedAtTheCursorInTheConsoleAttribute)
{
    // Must come before StartUp, which takes the console attribute from the cell under the cursor.
    WriteTextCell(machine, 0, 0, {' ', 0x1E});
    StartUp(runtime);
    Script(Typed("12\r"));
    ReadNumberLine(runtime);
    EXPECT_EQ(ReadTextCell(machine, 0, 0), (TextCell{'1', 0x1E}));
    EXPECT_EQ(ReadTextCell(machine, 0, 1), (TextCell{'2', 0x1E}));
}

}  // namespace
