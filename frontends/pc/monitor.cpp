/*
 * Turns display memory into RGB pixels or UTF-8 text. For the text screen, LookOf reduces each
 * cell to what its pixels depend on, UpdateTextScreen compares that with the look kept in
 * DrawnCells, and DrawCell paints the cells that differ. DrawTextScreen takes the same path with
 * nothing remembered, so it paints them all. Blinking depends only on the milliseconds passed in,
 * so equal times give equal phases.
 */
#include "frontends/pc/monitor.h"

#include <algorithm>

#include "frontends/pc/pc_charset.h"
#include "machine/machine.h"

namespace {

// Whole-number division gives 114 ms here and 228 ms below. Truncation happens to keep the second
// exactly twice the first, which NextBlinkChangeAt relies on.
constexpr uint64_t kCursorHalfPeriodMs = 8 * 1000 / 70;
constexpr uint64_t kCharacterHalfPeriodMs = 16 * 1000 / 70;

// The 16 text colours are the first 16 of the palette.
void PutRgb(std::span<uint8_t> rgb, size_t pixel, const Palette& palette, uint8_t colour)
{
    const Rgb& value = palette[colour];
    rgb[pixel * 3] = value.red;
    rgb[pixel * 3 + 1] = value.green;
    rgb[pixel * 3 + 2] = value.blue;
}

// Everything a cell's pixels depend on: its character and attribute, the cursor's underline on it,
// and whether its character is hidden by the blink.
struct CellLook {
    uint16_t cell;  // character | attribute << 8
    bool underlined;
    bool hidden;
    // The cell fills bits 0 to 15 and the flags take bits 16 and 17, so different looks never pack
    // alike: cell 0x8741 underlined is 0x18741, and hidden as well 0x38741.
    uint32_t Packed() const { return cell | uint32_t{underlined} << 16 | uint32_t{hidden} << 17; }
};

// The attribute's bit 7 makes the character blink.
CellLook LookOf(const Machine& machine, int row, int column, BlinkPhase phase, CursorPosition cursor)
{
    // One load fetches character and attribute together, so they match each other even if the
    // machine is writing; neighbouring cells may still come from different moments.
    uint16_t cell = machine.textCells[row * kTextColumns + column].load(std::memory_order_relaxed);
    bool underlined = phase.cursorShown && cursor == CursorPosition{row, column};
    bool hidden = (cell & 0x8000) != 0 && !phase.blinkingCharactersShown;
    return {cell, underlined, hidden};
}

// The attribute's low nibble is the foreground, bits 4 to 6 the background; the cursor keeps the
// foreground colour.
void DrawCell(CellLook look, int row, int column, const Palette& palette, std::span<uint8_t> rgb)
{
    const auto& glyph = kTextFont[look.cell & 0xFF];
    auto foreground = static_cast<uint8_t>((look.cell >> 8) & 0x0F);
    // The mask drops the blink bit, leaving backgrounds 0 to 7: attribute 0x9E is foreground 14 on
    // background 1, blinking.
    auto background = static_cast<uint8_t>((look.cell >> 12) & 0x07);
    // A hidden character is painted in its background colour, while the underline below still uses
    // the foreground, so the cursor stays visible on it.
    uint8_t glyphColour = look.hidden ? background : foreground;
    for (int y = 0; y < kCellHeight; ++y) {
        bool underline = look.underlined && y >= kCursorFirstRow && y <= kCursorLastRow;
        // Index of the leftmost pixel of this line of the cell: row 2, column 3, y 5 gives 37 *
        // 640 + 24 = 23704.
        size_t first = static_cast<size_t>((row * kCellHeight + y) * kTextScreenWidth + column * kCellWidth);
        for (int x = 0; x < kCellWidth; ++x) {
            // The glyph's top bit is its leftmost pixel.
            bool lit = (glyph[y] & (0x80 >> x)) != 0;
            PutRgb(rgb, first + x, palette, underline ? foreground : lit ? glyphColour : background);
        }
    }
}

}  // namespace

BlinkPhase BlinkPhaseAt(uint64_t milliseconds)
{
    // Both are shown from 0; at 114 the cursor goes, at 228 it returns and the characters go, at
    // 342 both are hidden, and at 456 the cycle restarts.
    return {(milliseconds / kCursorHalfPeriodMs) % 2 == 0, (milliseconds / kCharacterHalfPeriodMs) % 2 == 0};
}

// Characters blink at half the cursor's rate, so their changes fall on the cursor's.
uint64_t NextBlinkChangeAt(uint64_t milliseconds)
{
    static_assert(kCharacterHalfPeriodMs % kCursorHalfPeriodMs == 0);
    // Adding one before multiplying makes the result strictly later, even on a boundary: 113 gives
    // 114, and 114 gives 228.
    return (milliseconds / kCursorHalfPeriodMs + 1) * kCursorHalfPeriodMs;
}

ScreenState ScreenStateAt(const Machine& machine, uint64_t milliseconds)
{
    // The fixed phase in graphics mode keeps states equal as time passes, until the display change
    // count moves.
    bool text = GetVideoMode(machine) != kGraphicsMode;
    return {DisplayChangeCount(machine), text ? BlinkPhaseAt(milliseconds) : BlinkPhase{true, true}};
}

void ShowStandardOutput(const Machine& machine, std::string_view output, Machine& overlay)
{
    constexpr uint8_t kConsoleColour = 7;  // the teletype's colour in graphics mode: light grey
    // Mode, memory, row count and cursor are all copied before the first character is written,
    // because the teletype works on the overlay's own state and would otherwise start from
    // whatever it held.
    overlay.videoMode.store(GetVideoMode(machine));
    for (int i = 0; i < kFrameBytes; ++i)
        overlay.graphics.bytes[i].store(machine.graphics.bytes[i].load(std::memory_order_relaxed));
    for (size_t i = 0; i < machine.textCells.size(); ++i)
        overlay.textCells[i].store(machine.textCells[i].load(std::memory_order_relaxed));
    overlay.reportedTextRows.store(machine.reportedTextRows.load());
    SetCursorPosition(overlay, GetCursorPosition(machine));
    for (char character : output)
        WriteTeletype(overlay, static_cast<uint8_t>(character), kConsoleColour);
}

// The looks hold neither colours nor a buffer, so drawn must belong to this rgb and this palette;
// after a change of either, valid has to be cleared.
RowRange UpdateTextScreen(const Machine& machine, const Palette& palette, BlinkPhase phase, std::span<uint8_t> rgb,
                          DrawnCells& drawn)
{
    // Starts inside out, so the first drawn row sets both ends. Changes in rows 3 and 7 alone give
    // 3 to 8, with the unchanged rows between included.
    RowRange touched{kTextRows, 0};
    CursorPosition cursor = GetCursorPosition(machine);
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            CellLook look = LookOf(machine, row, column, phase, cursor);
            uint32_t& before = drawn.looks[row * kTextColumns + column];
            // The valid test is needed because a zeroed look equals that of a real cell, character
            // 0 with attribute 0, which would then be skipped unpainted.
            if (drawn.valid && before == look.Packed())
                continue;
            DrawCell(look, row, column, palette, rgb);
            before = look.Packed();
            touched = {std::min(touched.first, row), row + 1};
        }
    }
    drawn.valid = true;
    return touched.first < touched.end ? touched : RowRange{0, 0};
}

void DrawTextScreen(const Machine& machine, const Palette& palette, BlinkPhase phase, std::span<uint8_t> rgb)
{
    DrawnCells nothingYet;
    UpdateTextScreen(machine, palette, phase, rgb, nothingYet);
}

void DrawPicture(const FrameBuffer& frame, const Palette& palette, std::span<uint8_t> rgb)
{
    for (size_t pixel = 0; pixel < kVisibleFrameBytes; ++pixel)
        PutRgb(rgb, pixel, palette, frame.bytes[pixel].load(std::memory_order_relaxed));
}

std::string ScreenText(const Machine& machine)
{
    std::string text;
    // Where no row count is reported, all rows of the text screen are taken.
    int rows = ReportedTextRows(machine).value_or(kTextRows);
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < kTextColumns; ++column)
            AppendUtf8(line, PcCharToUnicode(ReadTextCell(machine, row, column).character));
        // On an all-blank line the search gives npos, and adding one wraps it to 0, so the whole
        // line is erased and only the newline remains. Character 0 has already become a blank and
        // is trimmed too.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}
