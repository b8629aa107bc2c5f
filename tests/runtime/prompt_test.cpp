/*
 * Checks how WritePrompt puts text on the screen: at the cursor, in the attribute and within the
 * rows that StartUp stored in the console. Tests that depend on either of these therefore prepare
 * the machine before they call StartUp. Bell, backspace, carriage return and line feed act as
 * controls, while other bytes are drawn.
 */
#include "tests/runtime/runtime_fixture.h"

namespace {

TEST_F(PlatformTest, ThePromptIsWrittenAtTheCursorInTheConsoleAttribute)
{
    WriteTextCell(machine, 0, 0, {' ', 0x2F});
    StartUp(runtime);
    WritePrompt(runtime, "Broj iteracija: ");
    EXPECT_EQ(Row(0), "Broj iteracija:");
    for (int column = 0; column < 16; ++column)
        EXPECT_EQ(ReadTextCell(machine, 0, column).attribute, 0x2F) << column;
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{0, 16}));
}

TEST_F(PlatformTest, ControlCharactersOfThePrompt)
{
    StartInTextMode();
    // Backspace moves without erasing and stops at column 0: "abc" becomes "aXc", then "YXc", then
    // "ZXc". The line feed keeps column 1, so W lands there on row 1.
    WritePrompt(runtime, "abc\b\bX\a\b\b\b\bY\rZ\nW");
    EXPECT_EQ(Row(0), "ZXc");
    EXPECT_EQ(Row(1), " W");
    EXPECT_EQ(machine.bells.load(), 1u);
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{1, 2}));
}

TEST_F(PlatformTest, EveryOtherByteIsShownAsACharacter)
{
    StartInTextMode();
    // The length is given because the text contains a zero byte, which would otherwise end it.
    WritePrompt(runtime, std::string_view("\x01\x1b\x00\xFE", 4));
    EXPECT_EQ(ReadTextCell(machine, 0, 0).character, 0x01);
    EXPECT_EQ(ReadTextCell(machine, 0, 1).character, 0x1B);
    EXPECT_EQ(ReadTextCell(machine, 0, 2).character, 0x00);
    EXPECT_EQ(ReadTextCell(machine, 0, 3).character, 0xFE);
}

TEST_F(PlatformTest, ThePromptWrapsAfterTheLastColumn)
{
    StartInTextMode();
    SetCursorPosition(machine, {5, 78});
    WritePrompt(runtime, "abc");
    EXPECT_EQ(ReadTextCell(machine, 5, 79).character, 'b');
    EXPECT_EQ(Row(6), "c");
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{6, 1}));
}

TEST_F(PlatformTest, BelowTheLastRowTheWindowScrollsInTheConsoleAttribute)
{
    SetCursorPosition(machine, {24, 0});
    // Gives the console its attribute; the cells written after StartUp use another one, so the
    // blanks of the scrolled-in row show which was used.
    WriteTextCell(machine, 24, 0, {' ', 0x1A});
    StartUp(runtime);
    WriteTextCell(machine, 0, 0, {'t', 0x07});
    WriteTextCell(machine, 1, 0, {'s', 0x07});
    WritePrompt(runtime, "ab\r\ncd");
    EXPECT_EQ(Row(0), "s");
    EXPECT_EQ(Row(23), "ab");
    EXPECT_EQ(Row(24), "cd");
    for (int column = 2; column < kTextColumns; ++column)
        EXPECT_EQ(ReadTextCell(machine, 24, column), (TextCell{' ', 0x1A})) << column;
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{24, 2}));
}

TEST_F(PlatformTest, ASmallerWindowScrollsAtItsOwnBottom)
{
    // Row 9 is now the last: the wrap after "x" scrolls rows 0 to 9 only, moving "x" to row 8.
    machine.reportedTextRows = 10;
    SetCursorPosition(machine, {9, 79});
    StartUp(runtime);
    WriteTextCell(machine, 20, 0, {'u', 0x07});
    WritePrompt(runtime, "xy");
    EXPECT_EQ(ReadTextCell(machine, 8, 79).character, 'x');
    EXPECT_EQ(Row(9), "y");
    EXPECT_EQ(Row(20), "u");  // below the window: untouched
}

}  // namespace
