// The video firmware and the display memory: mode switches, the cursor, the text cells and the
// teletype, which writes in text mode into the cells and in graphics mode draws 8 by 8 glyphs.

#include "machine/machine.h"

namespace {

constexpr uint8_t kBlank = ' ';

constexpr int kGlyphSize = 8;
constexpr int kGraphicsColumns = kScreenWidth / kGlyphSize;  // 40
constexpr int kGraphicsRows = kScreenHeight / kGlyphSize;    // 25

constexpr auto kRelaxed = std::memory_order_relaxed;

// The character takes the low byte and the attribute the high one: character 0x41 with attribute
// 0x07 packs to 0x0741. ReadTextCell undoes this.
uint16_t PackCell(TextCell cell) { return static_cast<uint16_t>(cell.character | cell.attribute << 8); }

// Text memory, the cursor and the mode have one writer too, the program's thread.
void CountTextChange(Machine& machine)
{
    // With one writer, a load and a store are enough for the increment. The release store comes
    // after the change it counts, so a thread that reads the new count with acquire also sees that
    // change.
    machine.textChanges.store(machine.textChanges.load(kRelaxed) + 1, std::memory_order_release);
}

void StoreTextCell(Machine& machine, int index, uint16_t cell)
{
    machine.textCells[index].store(cell, kRelaxed);
    CountTextChange(machine);
}

void ClearWindow(Machine& machine)
{
    // Runs over kFrameBytes, not just kVisibleFrameBytes, so the hidden tail is cleared as well,
    // unlike in ClearScreen.
    for (int i = 0; i < kFrameBytes; ++i)
        StoreGraphicsByte(machine.graphics, i, 0);
}

void ClearTextScreen(Machine& machine)
{
    for (int i = 0; i < kTextColumns * kTextRows; ++i)
        StoreTextCell(machine, i, PackCell({kBlank, kDefaultTextAttribute}));
}

// Text mode: every row moves up one; the new bottom row is blank in the attribute found at the cursor.
void ScrollTextUp(Machine& machine, CursorPosition cursor)
{
    // Read before the bottom row is blanked, since LineFeed scrolls only with the cursor on that
    // row. After a wrap the column is already 0, so the attribute comes from the row's first cell.
    uint8_t attribute = ReadTextCell(machine, cursor.row, cursor.column).attribute;
    // Ascending order matters: each source lies one row ahead of its target and is read before it
    // is overwritten.
    for (int i = 0; i < kTextColumns * (kTextRows - 1); ++i)
        StoreTextCell(machine, i, machine.textCells[i + kTextColumns].load(kRelaxed));
    for (int column = 0; column < kTextColumns; ++column)
        WriteTextCell(machine, kTextRows - 1, column, {kBlank, attribute});
}

// Graphics mode: the picture moves up one row of glyphs; the new pixel rows are colour 0.
void ScrollGraphicsUp(Machine& machine)
{
    // 8 rows of 320 pixels are 2,560 bytes, so the rows cleared below are bytes 61,440 to 63,999.
    constexpr int kShift = kGlyphSize * kScreenWidth;
    for (int i = 0; i < kVisibleFrameBytes - kShift; ++i)
        StoreGraphicsByte(machine.graphics, i, machine.graphics.bytes[i + kShift].load(kRelaxed));
    for (int i = kVisibleFrameBytes - kShift; i < kVisibleFrameBytes; ++i)
        StoreGraphicsByte(machine.graphics, i, 0);
}

void DrawGlyph(Machine& machine, CursorPosition cell, uint8_t character, uint8_t colour)
{
    const auto& glyph = kGraphicsFont[character];
    for (int y = 0; y < kGlyphSize; ++y) {
        // For the cell at row 2, column 3, glyph row 1 starts at (2 * 8 + 1) * 320 + 3 * 8 =
        // 5,464.
        int rowStart = (cell.row * kGlyphSize + y) * kScreenWidth + cell.column * kGlyphSize;
        for (int x = 0; x < kGlyphSize; ++x) {
            // Bit 7 is the leftmost pixel. Unlit pixels are stored as 0, so a glyph replaces
            // whatever was under it.
            bool lit = glyph[y] & (0x80 >> x);
            StoreGraphicsByte(machine.graphics, rowStart + x, lit ? colour : 0);
        }
    }
}

void DrawCharacter(Machine& machine, CursorPosition cursor, uint8_t character, uint8_t colour)
{
    if (InGraphicsMode(machine)) {
        DrawGlyph(machine, cursor, character, colour);
        return;
    }
    // The teletype leaves the cell's attribute as it is.
    uint8_t attribute = ReadTextCell(machine, cursor.row, cursor.column).attribute;
    WriteTextCell(machine, cursor.row, cursor.column, {character, attribute});
}

// The cursor goes one row down; below the last row the screen scrolls instead.
void LineFeed(Machine& machine, CursorPosition& cursor)
{
    int rows = InGraphicsMode(machine) ? kGraphicsRows : kTextRows;
    if (cursor.row + 1 < rows) {
        ++cursor.row;
        return;
    }
    // The cursor's row stays as it is here, so it remains on the last row, now an empty one.
    if (InGraphicsMode(machine))
        ScrollGraphicsUp(machine);
    else
        ScrollTextUp(machine, cursor);
}

}  // namespace

void SetVideoMode(Machine& machine, uint8_t mode)
{
    AdvanceClock(machine, CurrentPace(machine).modeSwitch);
    if (mode == kGraphicsMode)
        ClearWindow(machine);
    else
        ClearTextScreen(machine);
    // Stored after the new mode's memory is cleared; the count that follows publishes the mode
    // along with the blank screen. Any value but kGraphicsMode gets the text treatment.
    machine.videoMode.store(mode, kRelaxed);
    CountTextChange(machine);
    SetCursorPosition(machine, {0, 0});
}

bool InGraphicsMode(const Machine& machine) { return machine.videoMode.load(kRelaxed) == kGraphicsMode; }

uint8_t GetVideoMode(const Machine& machine) { return machine.videoMode.load(kRelaxed); }

void SetCursorPosition(Machine& machine, CursorPosition position)
{
    // Nothing is clamped: the position must lie within the current mode's rows and columns,
    // because the drawing functions turn it into a memory index unchecked.
    machine.cursorRow.store(position.row, kRelaxed);
    machine.cursorColumn.store(position.column, kRelaxed);
    CountTextChange(machine);
}

CursorPosition GetCursorPosition(const Machine& machine)
{
    return {machine.cursorRow.load(kRelaxed), machine.cursorColumn.load(kRelaxed)};
}

std::optional<int> ReportedTextRows(const Machine& machine)
{
    int rows = machine.reportedTextRows.load(kRelaxed);
    // 0 stands for no reported number of rows, which callers get as an empty optional.
    if (rows == 0)
        return std::nullopt;
    return rows;
}

void WriteTeletype(Machine& machine, uint8_t character, uint8_t colour)
{
    AdvanceClock(machine, CurrentPace(machine).character);
    // The cases move this local copy, and SetCursorPosition stores it once at the end. The bell
    // returns early, leaving both the cursor and the change count alone.
    CursorPosition cursor = GetCursorPosition(machine);
    switch (character) {
    case kBell:
        machine.bells.fetch_add(1, kRelaxed);
        return;
    case kBackspace:
        // Only the cursor moves: the character stays, and at column 0 there is no step back to the
        // row above.
        if (cursor.column > 0)
            --cursor.column;
        break;
    case kCarriageReturn:
        cursor.column = 0;
        break;
    case kLineFeed:
        LineFeed(machine, cursor);
        break;
    default:
        DrawCharacter(machine, cursor, character, colour);
        // The wrap comes right after the last column is filled, so a character in the bottom right
        // corner scrolls the screen at once.
        if (++cursor.column == (InGraphicsMode(machine) ? kGraphicsColumns : kTextColumns)) {
            cursor.column = 0;
            LineFeed(machine, cursor);
        }
        break;
    }
    SetCursorPosition(machine, cursor);
}

TextCell ReadTextCell(const Machine& machine, int row, int column)
{
    uint16_t cell = machine.textCells[row * kTextColumns + column].load(kRelaxed);
    return {static_cast<uint8_t>(cell & 0xFF), static_cast<uint8_t>(cell >> 8)};
}

void WriteTextCell(Machine& machine, int row, int column, TextCell cell)
{
    StoreTextCell(machine, row * kTextColumns + column, PackCell(cell));
}

uint64_t DisplayChangeCount(const Machine& machine)
{
    // A caller compares this sum with an earlier one to notice changes. The two loads are not one
    // snapshot, so a write between them may show only in the next call.
    return machine.graphics.writes.load(std::memory_order_acquire) +
        machine.textChanges.load(std::memory_order_acquire);
}
