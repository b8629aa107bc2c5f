/*
 * Checks how a Machine's display becomes RGB pixels: text cells with cursor and blink, graphics
 * pictures, partial redraws, and the state values that tell whether a new frame is needed. The
 * text tests share a fixture that owns a machine and one pixel buffer: a test places cells and the
 * cursor, draws for a blink phase, then compares pixels with the palette and the font's own bits.
 * The last test checks that a message shown on a copied machine leaves the source machine
 * unchanged.
 */
#include "frontends/pc/monitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/machine.h"

namespace {

struct Pixel {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    bool operator==(const Pixel&) const = default;
};

// Copies a palette entry into the type At returns, so that expected and drawn colours compare with
// one ==.
Pixel PaletteColour(uint8_t index)
{
    return {kDefaultPalette[index].red, kDefaultPalette[index].green, kDefaultPalette[index].blue};
}

class TextScreen : public testing::Test {
protected:
    TextScreen()
    {
        // The shift binds tighter than the OR: the character is the low byte and the attribute the
        // high byte. Cells a test does not Put stay blank in the default colours.
        for (auto& cell : machine->textCells)
            cell = ' ' | kDefaultTextAttribute << 8;
    }

    void Put(int row, int column, uint8_t character, uint8_t attribute)
    {
        machine->textCells[row * kTextColumns + column] = static_cast<uint16_t>(character | attribute << 8);
    }

    // Draws into the same buffer each time, so At sees the latest drawing only.
    void Draw(BlinkPhase phase) { DrawTextScreen(*machine, kDefaultPalette, phase, rgb); }

    // (x, y) in the cell's own pixels.
    Pixel At(int row, int column, int x, int y) const
    {
        // Pixel rows follow each other without padding, three bytes to a pixel, so the pixel's
        // index times 3 is the offset of its red byte.
        size_t pixel = static_cast<size_t>((row * kCellHeight + y) * kTextScreenWidth + column * kCellWidth + x);
        return {rgb[pixel * 3], rgb[pixel * 3 + 1], rgb[pixel * 3 + 2]};
    }

    // The top bit of a font byte is the leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01.
    bool Lit(uint8_t character, int x, int y) const { return (kTextFont[character][y] & (0x80 >> x)) != 0; }

    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    std::vector<uint8_t> rgb = std::vector<uint8_t>(kTextScreenBytes);
};

// The first flag shows the cursor, the second the blinking characters.
constexpr BlinkPhase kAllShown{true, true};
constexpr BlinkPhase kNothingShown{false, false};

TEST_F(TextScreen, GlyphInForegroundOnBackground)
{
    Put(3, 10, 'A', 0x1E);  // yellow on blue
    // Keeps the cursor off the checked cell, where its underline would add foreground pixels the
    // font does not have.
    machine->cursorRow = 20;
    Draw(kAllShown);
    int lit = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            // The attribute 0x1E splits into background 1 (high digit) and foreground 14 (low
            // digit).
            EXPECT_EQ(At(3, 10, x, y), PaletteColour(Lit('A', x, y) ? 14 : 1)) << x << "," << y;
            lit += Lit('A', x, y);
        }
    }
    EXPECT_GT(lit, 10);  // the font does draw the letter
    // The last pixel of the top right cell, which was never Put, must have the default background.
    EXPECT_EQ(At(0, 79, 7, 15), PaletteColour(0));
}

TEST_F(TextScreen, BlinkBitHidesTheCharacterAndOnlyThreeBitsAreBackground)
{
    // 0xF9 has bit 7 set for blinking, 7 in the next three bits as background and 9 in the low
    // four as foreground. If bit 7 counted as background, the hidden block would show colour 15
    // instead of 7.
    Put(0, 0, 0xDB, 0xF9);  // a full block, light blue on light grey, blinking
    machine->cursorRow = 20;
    Draw({true, false});
    EXPECT_EQ(At(0, 0, 3, 8), PaletteColour(7));
    Draw({true, true});
    EXPECT_EQ(At(0, 0, 3, 8), PaletteColour(9));
}

TEST_F(TextScreen, CursorIsAnUnderlineInTheForegroundWhileShown)
{
    // A space has no lit pixels of its own, so foreground 15 on background 4 can come from the
    // cursor alone. Rows 12 and 15 of the cell fix the underline's upper and lower edge.
    Put(5, 40, ' ', 0x4F);  // white on red
    machine->cursorRow = 5;
    machine->cursorColumn = 40;
    Draw(kAllShown);
    for (int x = 0; x < kCellWidth; ++x) {
        EXPECT_EQ(At(5, 40, x, 12), PaletteColour(4));
        EXPECT_EQ(At(5, 40, x, 13), PaletteColour(15));
        EXPECT_EQ(At(5, 40, x, 14), PaletteColour(15));
        EXPECT_EQ(At(5, 40, x, 15), PaletteColour(4));
    }
    Draw(kNothingShown);
    EXPECT_EQ(At(5, 40, 0, 13), PaletteColour(4));
}

TEST_F(TextScreen, CursorKeepsItsColourOnAHiddenBlinkingCharacter)
{
    // 0x8A is a blinking cell with foreground 10 on background 0. The character is hidden, but the
    // cursor must still take colour 10.
    Put(0, 1, ' ', 0x8A);
    machine->cursorRow = 0;
    machine->cursorColumn = 1;
    Draw({true, false});
    EXPECT_EQ(At(0, 1, 4, 14), PaletteColour(10));
}

TEST_F(TextScreen, CodeZeroAndControlCodesAreGlyphsToo)
{
    Put(1, 1, 0x00, 0x07);
    Put(1, 2, 0x03, 0x07);  // the heart
    machine->cursorRow = 20;
    Draw(kAllShown);
    bool heartLit = false;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            EXPECT_EQ(At(1, 1, x, y), PaletteColour(Lit(0x00, x, y) ? 7 : 0));
            EXPECT_EQ(At(1, 2, x, y), PaletteColour(Lit(0x03, x, y) ? 7 : 0));
            heartLit = heartLit || Lit(0x03, x, y);
        }
    }
    // Guards the loop above, which an empty glyph would also pass.
    EXPECT_TRUE(heartLit);
}

TEST(Blinking, PhasesAtSeventyFramesASecond)
{
    // Eight frames at 70 a second last 8 * 1000 / 70 = 114 ms in whole numbers. The cursor is
    // hidden at 114 and back at 228; the blinking characters take twice as long, hidden at 228 and
    // back at 456.
    EXPECT_TRUE(BlinkPhaseAt(0).cursorShown);
    EXPECT_TRUE(BlinkPhaseAt(0).blinkingCharactersShown);
    EXPECT_FALSE(BlinkPhaseAt(114).cursorShown);  // 8 frames
    EXPECT_TRUE(BlinkPhaseAt(114).blinkingCharactersShown);
    EXPECT_TRUE(BlinkPhaseAt(228).cursorShown);  // 16 frames
    EXPECT_FALSE(BlinkPhaseAt(228).blinkingCharactersShown);
    EXPECT_TRUE(BlinkPhaseAt(456).blinkingCharactersShown);
}

TEST(Picture, EachByteThroughTheDefaultPalette)
{
    auto frame = std::make_unique<FrameBuffer>();
    // Steps of 7 modulo 256 reach every palette index and make neighbouring bytes differ, so a
    // pixel taken from the byte beside it shows up.
    for (int i = 0; i < kFrameBytes; ++i)
        frame->bytes[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> rgb(kPictureBytes);
    DrawPicture(*frame, kDefaultPalette, rgb);
    // 319 and 320 lie on either side of the first row's end, and the last sample is the final
    // visible byte.
    for (int i : {0, 1, 319, 320, 32000, kVisibleFrameBytes - 1}) {
        Pixel got{rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
        EXPECT_EQ(got, PaletteColour(static_cast<uint8_t>(i * 7))) << i;
    }
}

void NoChange(Machine&) {}
void WriteACharacter(Machine& machine) { WriteTextCell(machine, 20, 0, {'A', 0x1E}); }
void MoveTheCursor(Machine& machine) { SetCursorPosition(machine, {6, 0}); }

// Drawing again over the pixels touches only the rows whose cells look different, and leaves what a
// full drawing would.
TEST_F(TextScreen, DrawingAgainTouchesOnlyWhatLooksDifferent)
{
    // Remembers what rgb shows. It starts empty, so the first update must touch every row; after
    // that it and rgb have to stay paired from call to call.
    DrawnCells drawn;
    machine->cursorRow = 3;
    machine->cursorColumn = 7;
    Put(10, 2, 'x', 0x87);  // blinking
    RowRange first = UpdateTextScreen(*machine, kDefaultPalette, kAllShown, rgb, drawn);
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(first.end, kTextRows);

    // Steps build on each other, so their order matters. A range's end is exclusive, and 0 to 0
    // means nothing was touched. In the last step the cursor appears in row 6 and the blinking x
    // returns in row 10, giving the single range 6 to 11 with the unchanged rows between. Row 3 is
    // not in it, because the cursor was already hidden there.
    const struct {
        const char* name;
        BlinkPhase phase;
        void (*change)(Machine&);
        int firstRow;
        int endRow;
    } steps[] = {
        {"nothing", kAllShown, NoChange, 0, 0},
        {"the cursor's blink", {false, true}, NoChange, 3, 4},
        {"the characters' blink", kNothingShown, NoChange, 10, 11},
        {"a character", kNothingShown, WriteACharacter, 20, 21},
        {"the cursor moved and both shown again", kAllShown, MoveTheCursor, 6, 11},
    };
    for (const auto& step : steps) {
        step.change(*machine);
        RowRange touched = UpdateTextScreen(*machine, kDefaultPalette, step.phase, rgb, drawn);
        EXPECT_EQ(touched.first, step.firstRow) << step.name;
        EXPECT_EQ(touched.end, step.endRow) << step.name;
        // A full drawing into a fresh buffer shows whether the partial update left a stale row
        // behind.
        std::vector<uint8_t> whole(kTextScreenBytes);
        DrawTextScreen(*machine, kDefaultPalette, step.phase, whole);
        EXPECT_EQ(rgb, whole) << step.name;
    }
}

// The viewer sleeps until the next change of the blink, and nothing changes before it.
TEST(ScreenState, TheNextBlinkChangeIsTheFirstMomentTheBlinkDiffers)
{
    for (uint64_t now : {0ull, 1ull, 113ull, 114ull, 500ull, 1000000ull}) {
        uint64_t next = NextBlinkChangeAt(now);
        // Stops the test on failure, since the comparisons below make sense only for a later
        // moment.
        ASSERT_GT(next, now);
        EXPECT_EQ(BlinkPhaseAt(next - 1), BlinkPhaseAt(now)) << now;
        EXPECT_NE(BlinkPhaseAt(next), BlinkPhaseAt(now)) << now;
    }
}

// The viewer presents a frame only when this changes: with a write, and in text mode with the blink.
TEST(ScreenState, ChangesWithTheScreenAndInTextModeWithTheBlink)
{
    auto machine = std::make_unique<Machine>();
    const uint64_t cursorShown = 0;
    // 114 + 1 = 115 ms: the cursor is already hidden while blinking characters are still shown.
    const uint64_t cursorHidden = 8 * 1000 / 70 + 1;
    ScreenState prompt = ScreenStateAt(*machine, cursorShown);
    EXPECT_EQ(ScreenStateAt(*machine, cursorShown + 50), prompt);
    EXPECT_NE(ScreenStateAt(*machine, cursorHidden), prompt);
    WriteTextCell(*machine, 0, 0, {'B', 7});
    EXPECT_NE(ScreenStateAt(*machine, cursorShown), prompt);

    SetVideoMode(*machine, kGraphicsMode);
    ScreenState picture = ScreenStateAt(*machine, cursorShown);
    EXPECT_EQ(ScreenStateAt(*machine, cursorHidden), picture);
    // The blink must not count in graphics mode, however much time has passed.
    EXPECT_EQ(ScreenStateAt(*machine, 100000), picture);
    StoreGraphicsByte(machine->graphics, 5, 1);
    EXPECT_NE(ScreenStateAt(*machine, cursorShown), picture);
}

// The message the program wrote before it ended goes on the front-end's copy at the cursor, as the
// console's teletype puts it; the program's display stays as it was.
TEST(StandardOutputOverlay, TheMessageGoesAtTheCursorOfACopy)
{
    auto machine = std::make_unique<Machine>();
    WriteTextCell(*machine, 0, 0, {'B', 7});
    SetCursorPosition(*machine, {1, 0});
    auto overlay = std::make_unique<Machine>();
    // From row 1, column 0, the four characters fill columns 0 to 3; the carriage return and line
    // feed then take the cursor to row 2, column 0.
    ShowStandardOutput(*machine, "Err.\r\n", *overlay);
    EXPECT_EQ(ReadTextCell(*overlay, 0, 0), (TextCell{'B', 7}));
    EXPECT_EQ(ReadTextCell(*overlay, 1, 0), (TextCell{'E', 7}));
    EXPECT_EQ(ReadTextCell(*overlay, 1, 3), (TextCell{'.', 7}));
    EXPECT_EQ(GetCursorPosition(*overlay), (CursorPosition{2, 0}));
    EXPECT_EQ(ReadTextCell(*machine, 1, 0), (TextCell{' ', 7}));
    EXPECT_EQ(GetCursorPosition(*machine), (CursorPosition{1, 0}));

    SetVideoMode(*machine, kGraphicsMode);
    StoreGraphicsByte(machine->graphics, 100 * kScreenWidth + 100, 42);
    // Taken before the second message, so that the comparison at the end shows whether the source
    // machine's display was written to.
    uint64_t changes = DisplayChangeCount(*machine);
    // The overlay still holds the text screen from before, so the mode and the picture must both
    // be carried over from the machine.
    ShowStandardOutput(*machine, "R", *overlay);
    EXPECT_TRUE(InGraphicsMode(*overlay));
    EXPECT_EQ(overlay->graphics.bytes[100 * kScreenWidth + 100].load(), 42);
    int lit = 0;
    // The letter is expected in the top left 8 by 8 pixels, which relies on the mode switch having
    // moved the cursor there from row 1.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t pixel = overlay->graphics.bytes[y * kScreenWidth + x].load();
            EXPECT_TRUE(pixel == 0 || pixel == 7);
            lit += pixel == 7;
            EXPECT_EQ(machine->graphics.bytes[y * kScreenWidth + x].load(), 0);
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(DisplayChangeCount(*machine), changes);
}

}  // namespace
