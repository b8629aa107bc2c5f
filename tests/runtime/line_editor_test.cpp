/*
 * Runs ReadNumberLine on scripted keys and judges the edited line by the number it gives, and the
 * echo by the screen cells and the cursor. The line holds 126 characters. Erased characters can be
 * recalled until others are typed over them, even from the line before. A script without Enter
 * runs out in the middle of a line and throws KeysUsedUp, which leaves the echo as it stood for
 * checking.
 */
#include "tests/runtime/runtime_fixture.h"

namespace {

struct EditCase {
    const char* name;
    std::vector<TypedKey> keys;
    int16_t number;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class LineEditor : public PlatformTest, public testing::WithParamInterface<EditCase> {};

TEST_P(LineEditor, HandsOnTheEditedLine)
{
    StartInTextMode();
    Script(GetParam().keys);
    EXPECT_EQ(ReadNumberLine(runtime), GetParam().number);
}

// Leaves room for a single character in the line; blanks before a number are skipped, so that
// character alone decides the result.
const std::string k125Blanks(125, ' ');

// Recall continues from the current end of the line: after "123" and Escape, "9" replaces the 1
// and Ctrl-F brings back "23", giving 923. Some literals are split because a hex escape such as
// \x1b would otherwise swallow the digits after it.
INSTANTIATE_TEST_SUITE_P(
    Runtime, LineEditor,
    testing::Values(EditCase{"OnlyTheFirst126CharactersAreKept", Typed(k125Blanks + "7" + "8888\r"), 7},
                    EditCase{"BackspaceErasesTheLastCharacter", Typed("129\b\r"), 12},
                    EditCase{"CtrlSErasesTheLastCharacter", Typed("129\x13\r"), 12},
                    EditCase{"BackspaceOnAnEmptyLine", Typed("\b5\r"), 5},
                    EditCase{"EscapeEmptiesTheLine",
                             Typed("12\x1b"
                                   "34\r"),
                             34},
                    EditCase{"CtrlAEmptiesTheLine",
                             Typed("12\x01"
                                   "34\r"),
                             34},
                    EditCase{"CtrlDRecallsOneErasedCharacter", Typed("123\x1b\x04\x04\r"), 12},
                    EditCase{"CtrlFRecallsEveryErasedCharacter", Typed("123\b\b\x06\r"), 123},
                    EditCase{"TypingOverwritesWhatCanBeRecalled",
                             Typed("123\x1b"
                                   "9\x06\r"),
                             923},
                    EditCase{"RecallStopsAtTheLineLimit", Typed(k125Blanks + "12\x1b" + k125Blanks + "\x06\x04\r"), 1},
                    EditCase{"KeysWithoutACharacterAreIgnored",
                             Typed("4") + std::vector<TypedKey>{{kHome}, {{0, 59}}} + Typed("2\r"), 42},
                    EditCase{"CtrlZAndOtherControlsAreIgnored",
                             Typed("4\x1a\t\x02\x03\x0b"
                                   "2\r"),
                             42}),
    CaseName<EditCase>);

TEST_F(PlatformTest, RecallBringsBackThePreviousLineUpToItsEnd)
{
    StartInTextMode();
    // Ctrl-F brings back "45" and the 6 makes it 456; on the third line Ctrl-D brings back only
    // the 4.
    Script(Typed("45\r\x06"
                 "6\r\x04\r"));
    EXPECT_EQ(ReadNumberLine(runtime), 45);
    EXPECT_EQ(ReadNumberLine(runtime), 456);  // Ctrl-F stops before the carriage return
    EXPECT_EQ(ReadNumberLine(runtime), 4);
}

TEST_F(PlatformTest, TheEchoShowsAtMost126Characters)
{
    StartInTextMode();
    Script(Typed(std::string(130, 'x')));
    EXPECT_THROW(ReadNumberLine(runtime), KeysUsedUp);
    // 126 = 80 + 46, so the last four characters are not echoed.
    EXPECT_EQ(Row(0), std::string(80, 'x'));
    EXPECT_EQ(Row(1), std::string(46, 'x'));
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{1, 46}));
}

TEST_F(PlatformTest, EscapeErasesOnScreenCharacterByCharacter)
{
    StartInTextMode();
    Script(Typed("123\x1b"));
    EXPECT_THROW(ReadNumberLine(runtime), KeysUsedUp);
    EXPECT_EQ(Row(0), "");
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{0, 0}));
}

// Backspace stops at the window's left edge: the echo does not go back to the row above.
TEST_F(PlatformTest, BackspaceAtTheLeftEdgeStaysOnItsRow)
{
    StartInTextMode();
    // "1" and "2" fill columns 78 and 79 and "3" wraps to row 4. The first Backspace blanks the
    // "3"; the second drops the "2" from the line, but the cursor is already at column 0 and stays
    // there.
    SetCursorPosition(machine, {3, 78});
    Script(Typed("123\b\b\r"));
    EXPECT_EQ(ReadNumberLine(runtime), 1);
    EXPECT_EQ(ReadTextCell(machine, 3, 78).character, '1');
    EXPECT_EQ(ReadTextCell(machine, 3, 79).character, '2');  // erased from the line, not from the screen
    EXPECT_EQ(Row(4), "");
}

TEST_F(PlatformTest, EnterEchoesCarriageReturnAndLineFeed)
{
    StartInTextMode();
    // On the bottom row the line feed scrolls the screen, so the echoed 9 ends up one row higher,
    // still in column 10.
    SetCursorPosition(machine, {24, 10});
    Script(Typed("9\r"));
    EXPECT_EQ(ReadNumberLine(runtime), 9);
    EXPECT_EQ(Row(23), std::string(10, ' ') + "9");
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{24, 0}));
}

}  // namespace
