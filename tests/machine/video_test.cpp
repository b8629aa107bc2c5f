/*
 * Checks the Machine's display through the program's video calls, then reads back cells, pixels,
 * cursor and counters. Text mode keeps a character and an attribute for each cell, while graphics
 * mode keeps one byte for each pixel; teletype output draws into whichever mode is set and moves
 * the shared cursor. Most tests therefore set the mode first, since setting it also clears the
 * screen and homes the cursor, and only then place their own cells or pixels. The font tables are
 * checked here too, because the graphics tests compare drawn cells with them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "machine/machine.h"

namespace {

struct VideoTest : testing::Test {
    std::unique_ptr<Machine> owned = std::make_unique<Machine>();
    Machine& machine = *owned;

    // Pixels lie row after row, kScreenWidth bytes apart. Coordinates are not checked, so x and y
    // must lie on the screen.
    uint8_t Pixel(int x, int y) const { return machine.graphics.bytes[y * kScreenWidth + x].load(); }

    void FillWindow(uint8_t value)
    {
        for (auto& byte : machine.graphics.bytes)
            byte.store(value);
    }

    // The text ends at its first zero byte, so character 0 cannot be written this way. The default
    // colour serves the text-mode tests, where teletype output leaves attributes alone.
    void WriteText(const char* text, uint8_t colour = 0)
    {
        for (; *text != '\0'; ++text)
            WriteTeletype(machine, static_cast<uint8_t>(*text), colour);
    }

    // The 8 by 8 cell's pixels as glyph rows, 1 where the pixel has the colour, 0 where it is 0.
    std::array<uint8_t, 8> GraphicsCell(int row, int column, uint8_t colour) const
    {
        // Bit 0x80 is the leftmost pixel, as in kGraphicsFont, so the result can be compared with
        // a glyph directly. The colour must not be 0, or background pixels would count as lit.
        std::array<uint8_t, 8> rows{};
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                uint8_t pixel = Pixel(column * 8 + x, row * 8 + y);
                // A third value means the cell was not cleared before the glyph was drawn.
                EXPECT_TRUE(pixel == 0 || pixel == colour) << "pixel " << x << "," << y;
                if (pixel == colour)
                    rows[y] |= 0x80 >> x;
            }
        }
        return rows;
    }
};

TEST_F(VideoTest, GraphicsModeClearsTheWholeWindowAndHomesTheCursor)
{
    FillWindow(0x5A);
    SetCursorPosition(machine, {7, 9});
    SetVideoMode(machine, kGraphicsMode);
    // The loop covers kFrameBytes, not just the visible part, because the mode change must clear
    // the hidden tail as well.
    for (int i = 0; i < kFrameBytes; ++i)
        ASSERT_EQ(machine.graphics.bytes[i].load(), 0) << i;
    EXPECT_EQ(GetVideoMode(machine), kGraphicsMode);
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{0, 0}));
}

TEST_F(VideoTest, TextModeBlanksEveryCellInLightGrey)
{
    SetVideoMode(machine, kGraphicsMode);
    // The last cell is dirtied in both character and attribute while graphics mode is on, so a
    // mode change that skipped either would show.
    WriteTextCell(machine, 24, 79, {'x', 0x4E});
    SetCursorPosition(machine, {3, 4});
    SetVideoMode(machine, kTextMode);
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column)
            ASSERT_EQ(ReadTextCell(machine, row, column), (TextCell{' ', 0x07})) << row << "," << column;
    EXPECT_EQ(GetVideoMode(machine), kTextMode);
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{0, 0}));
}

TEST_F(VideoTest, TextCellsKeepCharacterAndAttribute)
{
    WriteTextCell(machine, 2, 5, {0xDB, 0x9F});
    EXPECT_EQ(ReadTextCell(machine, 2, 5), (TextCell{0xDB, 0x9F}));
    // The character is the low byte and the attribute the high byte: 0x9F and 0xDB make 0x9FDB.
    // Cells are numbered row by row.
    EXPECT_EQ(machine.textCells[2 * kTextColumns + 5].load(), 0x9FDB);
}

TEST_F(VideoTest, ReportedRowsZeroMeansNoneReported)
{
    EXPECT_EQ(ReportedTextRows(machine), kTextRows);
    machine.reportedTextRows = 0;
    EXPECT_EQ(ReportedTextRows(machine), std::nullopt);
    machine.reportedTextRows = 43;
    EXPECT_EQ(ReportedTextRows(machine), 43);
}

TEST_F(VideoTest, TextTeletypeWritesCharactersAndKeepsTheAttributes)
{
    SetVideoMode(machine, kTextMode);
    WriteTextCell(machine, 0, 1, {' ', 0x1E});
    // The colour 0x4F must not reach the cells: each keeps the attribute it had, 0x07 in the first
    // and 0x1E in the second.
    WriteText("ab", 0x4F);
    EXPECT_EQ(ReadTextCell(machine, 0, 0), (TextCell{'a', 0x07}));
    EXPECT_EQ(ReadTextCell(machine, 0, 1), (TextCell{'b', 0x1E}));
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{0, 2}));
}

// One string written from the home position, with the cursor position and the number of bells
// expected after it.
struct ControlCase {
    const char* text;
    CursorPosition cursor;
    uint32_t bells;
};

// VideoTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class TeletypeControls : public VideoTest, public testing::WithParamInterface<ControlCase> {};

TEST_P(TeletypeControls, MoveTheCursorWithoutDrawing)
{
    SetVideoMode(machine, kTextMode);
    WriteText(GetParam().text);
    EXPECT_EQ(GetCursorPosition(machine), GetParam().cursor);
    EXPECT_EQ(machine.bells.load(), GetParam().bells);
}

// Backspace stops at column 0, and a line feed keeps the column: "abc\n" ends at row 1, column 3.
// Only with a carriage return before it does the next character start at the left, so "a\r\nb"
// ends at column 1.
INSTANTIATE_TEST_SUITE_P(Video, TeletypeControls,
                         testing::Values(ControlCase{"ab\a", {0, 2}, 1}, ControlCase{"ab\b", {0, 1}, 0},
                                         ControlCase{"\b\b", {0, 0}, 0}, ControlCase{"abc\r", {0, 0}, 0},
                                         ControlCase{"abc\n", {1, 3}, 0}, ControlCase{"a\r\nb", {1, 1}, 0}));

TEST_F(VideoTest, ControlCharactersLeaveTheCellsAlone)
{
    SetVideoMode(machine, kTextMode);
    WriteText("ab\b\a\r\n");
    EXPECT_EQ(ReadTextCell(machine, 0, 0).character, 'a');
    // Backspace moves the cursor back without erasing, so 'b' is still there.
    EXPECT_EQ(ReadTextCell(machine, 0, 1).character, 'b');
    EXPECT_EQ(ReadTextCell(machine, 1, 0).character, ' ');
}

TEST_F(VideoTest, TextTeletypeWrapsAfterTheLastColumn)
{
    SetVideoMode(machine, kTextMode);
    SetCursorPosition(machine, {4, 79});
    WriteText("xy");
    EXPECT_EQ(ReadTextCell(machine, 4, 79).character, 'x');
    EXPECT_EQ(ReadTextCell(machine, 5, 0).character, 'y');
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{5, 1}));
}

TEST_F(VideoTest, TextTeletypeScrollsAtTheBottomWithTheAttributeFoundThere)
{
    SetVideoMode(machine, kTextMode);
    WriteTextCell(machine, 1, 0, {'t', 0x07});
    WriteTextCell(machine, 24, 0, {'b', 0x07});
    // Only the cell under the cursor has attribute 0x2A, while column 0 of the same row has 0x07.
    // The blank row that scrolls in must take the cursor's attribute across its whole width.
    WriteTextCell(machine, 24, 5, {' ', 0x2A});
    SetCursorPosition(machine, {24, 5});
    WriteText("\n");
    // The row stays at 24 because the text moved up instead, and the column is kept.
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{24, 5}));
    EXPECT_EQ(ReadTextCell(machine, 0, 0).character, 't');
    EXPECT_EQ(ReadTextCell(machine, 23, 0).character, 'b');
    for (int column = 0; column < kTextColumns; ++column)
        EXPECT_EQ(ReadTextCell(machine, 24, column), (TextCell{' ', 0x2A})) << column;
}

TEST_F(VideoTest, WrappingOnTheLastRowScrolls)
{
    SetVideoMode(machine, kTextMode);
    SetCursorPosition(machine, {24, 79});
    WriteText("z");
    // The scroll comes right after the last cell is written, without waiting for another
    // character, so 'z' is already one row higher.
    EXPECT_EQ(ReadTextCell(machine, 23, 79).character, 'z');
    EXPECT_EQ(ReadTextCell(machine, 24, 79).character, ' ');
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{24, 0}));
}

TEST_F(VideoTest, GraphicsTeletypeDrawsTheGlyphInTheColourOverAClearedCell)
{
    SetVideoMode(machine, kGraphicsMode);
    // A background that is neither 0 nor the text colour shows whether the unlit pixels of each
    // cell are cleared.
    FillWindow(0x33);
    WriteText("^C", 0x0F);
    EXPECT_EQ(GraphicsCell(0, 0, 0x0F), kGraphicsFont['^']);
    EXPECT_EQ(GraphicsCell(0, 1, 0x0F), kGraphicsFont['C']);
    EXPECT_EQ(Pixel(16, 0), 0x33);  // the next cell is untouched
    EXPECT_EQ(Pixel(0, 8), 0x33);
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{0, 2}));
}

TEST_F(VideoTest, GraphicsTeletypeHasFortyColumns)
{
    SetVideoMode(machine, kGraphicsMode);
    // Forty cells of 8 pixels fill the 320-pixel row, so column 39 is the last and 'B' wraps to
    // the next row.
    SetCursorPosition(machine, {3, 39});
    WriteText("AB", 9);
    EXPECT_EQ(GraphicsCell(3, 39, 9), kGraphicsFont['A']);
    EXPECT_EQ(GraphicsCell(4, 0, 9), kGraphicsFont['B']);
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{4, 1}));
}

TEST_F(VideoTest, GraphicsTeletypeScrollsEightPixelRowsBelowTheLastRow)
{
    SetVideoMode(machine, kGraphicsMode);
    machine.graphics.bytes[8 * kScreenWidth + 17].store(44);   // row 8: moves to row 0
    machine.graphics.bytes[199 * kScreenWidth + 3].store(55);  // row 199: moves to row 191
    machine.graphics.bytes[64100].store(66);                   // the hidden tail is not part of the screen
    // Row 24 covers pixel rows 192 to 199, the bottom of the screen, so a line feed here must
    // scroll.
    SetCursorPosition(machine, {24, 2});
    WriteText("\n");
    EXPECT_EQ(Pixel(17, 0), 44);
    EXPECT_EQ(Pixel(3, 191), 55);
    for (int y = 192; y < 200; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
    EXPECT_EQ(machine.graphics.bytes[64100].load(), 66);
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{24, 2}));
}

TEST(Fonts, BlankCodesAreBlankAndLettersAreNot)
{
    std::array<uint8_t, 16> blankText{};
    std::array<uint8_t, 8> blankGraphics{};
    // The space is converted to int because every element of this braced list must have the same
    // type.
    for (int code : {0, int{' '}, 255}) {
        EXPECT_EQ(kTextFont[code], blankText) << code;
        EXPECT_EQ(kGraphicsFont[code], blankGraphics) << code;
    }
    for (int code = 1; code < 255; ++code) {
        if (code == ' ')
            continue;
        EXPECT_NE(kTextFont[code], blankText) << code;
        EXPECT_NE(kGraphicsFont[code], blankGraphics) << code;
    }
}

TEST(Fonts, BlocksAndLinesReachTheCellEdges)
{
    EXPECT_EQ(kTextFont[0xDB],
              (std::array<uint8_t, 16>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(kGraphicsFont[0xDC], (std::array<uint8_t, 8>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    for (const auto& row : kTextFont[0xB3])  // a vertical line runs from top to bottom
        EXPECT_NE(row, 0);
    // Rows are counted and not located, so the two lines may stand at any height in the cell.
    int lit = 0;  // a double horizontal line is two full rows
    for (const auto& row : kTextFont[0xCD])
        lit += row == 0xFF;
    EXPECT_EQ(lit, 2);
}

}  // namespace

namespace {

TEST(Machine, ComesUpInTextModeWithABlankScreen)
{
    // No mode is set here: the constructor alone must leave the screen as SetVideoMode would for
    // text.
    auto machine = std::make_unique<Machine>();
    EXPECT_EQ(GetVideoMode(*machine), kTextMode);
    EXPECT_EQ(GetCursorPosition(*machine), (CursorPosition{0, 0}));
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column)
            ASSERT_EQ(ReadTextCell(*machine, row, column), (TextCell{' ', 0x07})) << row << "," << column;
}

}  // namespace

// Every way the program changes what the screen shows moves the count; reading the screen and a bell
// do not.
TEST_F(VideoTest, DisplayChangeCountMovesWithEveryChangeOfTheScreen)
{
    // The lambdas capture nothing, which lets them convert to this plain function pointer.
    struct Step {
        const char* name;
        void (*run)(Machine&);
        bool changes;
    };
    // The steps share one machine and run in this order, so each finds the mode and cursor the
    // earlier ones left. The carriage return follows a written character, which gives it a column
    // to move back from.
    const Step steps[] = {
        {"set the cursor",
         [](Machine& m) {
             SetCursorPosition(m, {3, 4});
         },
         true},
        {"write a text cell",
         [](Machine& m) {
             WriteTextCell(m, 1, 1, {'x', 7});
         },
         true},
        {"teletype in text mode", [](Machine& m) { WriteTeletype(m, 'a', 0); }, true},
        {"carriage return", [](Machine& m) { WriteTeletype(m, kCarriageReturn, 0); }, true},
        {"enter graphics mode", [](Machine& m) { SetVideoMode(m, kGraphicsMode); }, true},
        {"a window byte", [](Machine& m) { StoreGraphicsByte(m.graphics, 100, 9); }, true},
        {"teletype in graphics mode", [](Machine& m) { WriteTeletype(m, 'b', 15); }, true},
        {"enter text mode", [](Machine& m) { SetVideoMode(m, kTextMode); }, true},
        {"read the screen",
         [](Machine& m) {
             (void)ReadTextCell(m, 0, 0);
             (void)GetCursorPosition(m);
             (void)GetVideoMode(m);
         },
         false},
        {"a bell", [](Machine& m) { WriteTeletype(m, kBell, 0); }, false},
    };
    for (const auto& step : steps) {
        uint64_t before = DisplayChangeCount(machine);
        step.run(machine);
        // One step may move the count by more than one, so only growth is required.
        if (step.changes)
            EXPECT_GT(DisplayChangeCount(machine), before) << step.name;
        else
            EXPECT_EQ(DisplayChangeCount(machine), before) << step.name;
    }
}
