#pragma once

#include <cstdint>

// The program never returns a failure to a caller: it ends. Ending unwinds to the program's entry
// (RunProgram), which undoes what the start-up installed, writes the run-time error report when there
// is one, and returns the exit code. Nothing deep inside calls exit().

// Where a run-time error happened, printed as SSSS:OOOO: the segment names the room, the offset the
// operation. Each room names its own locations and errors.
struct CodeLocation {
    uint16_t segment;
    uint16_t offset;
};

// Thrown by EndProgram and AbortWithError, caught only at the program's entry.
struct ProgramEnd {
    uint8_t exitCode;
    bool isRunTimeError;
    CodeLocation where;
};

[[noreturn]] void EndProgram(uint8_t exitCode);
[[noreturn]] void AbortWithError(uint8_t number, CodeLocation where);
