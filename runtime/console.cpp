// The console: a window over the whole text screen, written directly into the text cells in one
// attribute, and the Ctrl-Break check that ends every console write.

#include "runtime/console.h"

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kForegroundBits = 0x0F;
constexpr char kBreakEcho[] = "^C\r\n";

// Every row of the window moves up one; the new bottom row is blank in the console attribute.
void ScrollWindowUp(Runtime& runtime)
{
    Machine& machine = runtime.machine;
    int bottom = runtime.console.rows - 1;
    for (int row = 0; row < bottom; ++row)
        for (int column = 0; column < kTextColumns; ++column)
            WriteTextCell(machine, row, column, ReadTextCell(machine, row + 1, column));
    for (int column = 0; column < kTextColumns; ++column)
        WriteTextCell(machine, bottom, column, {kBlank, runtime.console.attribute});
}

void NextRow(Runtime& runtime, CursorPosition& cursor)
{
    if (cursor.row + 1 < runtime.console.rows)
        ++cursor.row;
    else
        ScrollWindowUp(runtime);
}

}  // namespace

void PutConsoleCharacter(Runtime& runtime, uint8_t character)
{
    Machine& machine = runtime.machine;
    AdvanceClock(machine, CurrentPace(machine).character);
    CursorPosition cursor = GetCursorPosition(machine);
    switch (character) {
    case kBell:
        machine.bells.fetch_add(1);
        return;
    case kBackspace:
        if (cursor.column > 0)
            --cursor.column;
        break;
    case kCarriageReturn:
        cursor.column = 0;
        break;
    case kLineFeed:
        NextRow(runtime, cursor);
        break;
    default:
        WriteTextCell(machine, cursor.row, cursor.column, {character, runtime.console.attribute});
        if (++cursor.column == kTextColumns) {
            cursor.column = 0;
            NextRow(runtime, cursor);
        }
        break;
    }
    SetCursorPosition(machine, cursor);
}

// "^C" goes through the firmware's teletype, so in graphics mode it lands on the picture.
void CheckCtrlBreak(Runtime& runtime)
{
    if (!runtime.breakFlag.exchange(false))
        return;
    Machine& machine = runtime.machine;
    FlushTypeAhead(machine);
    for (const char* echo = kBreakEcho; *echo != '\0'; ++echo)
        WriteTeletype(machine, static_cast<uint8_t>(*echo), runtime.console.attribute & kForegroundBits);
    EndProgram(255);
}

void WritePrompt(Runtime& runtime, std::string_view text)
{
    for (char character : text)
        PutConsoleCharacter(runtime, static_cast<uint8_t>(character));
    CheckCtrlBreak(runtime);
}
