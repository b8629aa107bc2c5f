// What the program does before its first step, and what its entry does with its end.

#include <algorithm>
#include <cstdio>

#include "runtime/runtime.h"

namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr char kNoCoprocessor[] = "Numeric co-processor required\r\n";

void WriteToStandardOutput(Machine& machine, std::string_view text)
{
    for (char character : text)
        WriteStandardOutput(machine, character);
}

// "87" set to Y... claims a unit without probing, any other value denies one.
bool HasCoprocessor(const Machine& machine)
{
    std::optional<std::string> claim = GetEnvironment(machine, "87");
    if (!claim)
        return ProbeCoprocessor(machine);
    return !claim->empty() && (claim->front() == 'Y' || claim->front() == 'y');
}

// The emulated PC's unit: the arithmetic itself is software, so there is nothing to set up on it.
void CheckCoprocessor(Runtime& runtime)
{
    if (HasCoprocessor(runtime.machine))
        return;
    WriteToStandardOutput(runtime.machine, kNoCoprocessor);
    EndProgram(255);
}

bool InTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

// The window is the whole screen; a row count beyond the machine's text memory is not believed.
void SetUpConsole(Runtime& runtime)
{
    Machine& machine = runtime.machine;
    if (!InTextMode(GetVideoMode(machine)))
        SetVideoMode(machine, kTextMode);
    runtime.console.rows = std::clamp(ReportedTextRows(machine).value_or(kTextRows), 1, kTextRows);
    CursorPosition cursor = GetCursorPosition(machine);
    uint8_t found = ReadTextCell(machine, cursor.row, cursor.column).attribute;
    runtime.console.attribute = static_cast<uint8_t>(found & ~kBlinkBit);
}

}  // namespace

void StartUp(Runtime& runtime)
{
    CheckCoprocessor(runtime);
    SetUpConsole(runtime);
    SetBreakHook(runtime.machine, &runtime.breakFlag);
}

int FinishProgram(Runtime& runtime, const ProgramEnd& end)
{
    SetBreakHook(runtime.machine, nullptr);
    if (end.isRunTimeError) {
        char report[40];
        std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.\r\n", unsigned{end.exitCode},
                      unsigned{end.where.segment}, unsigned{end.where.offset});
        WriteToStandardOutput(runtime.machine, report);
    }
    return end.exitCode;
}
