#pragma once

#include <cstdint>

// The program never returns a failure to a caller: it ends. Ending unwinds to the program's entry
// (RunProgram), which undoes what the start-up installed, writes the run-time error report when there
// is one, and returns the exit code. Nothing deep inside calls exit().

// Where a run-time error happened, printed as SSSS:OOOO: the segment names the room, the offset the
// operation.
struct CodeLocation {
    uint16_t segment;
    uint16_t offset;
};

inline constexpr CodeLocation kAtNarrowing{0x0001, 0x0001};  // FromExtended: too large for six bytes
inline constexpr CodeLocation kAtExtendedAdd{0x0001, 0x0002};
inline constexpr CodeLocation kAtExtendedSubtract{0x0001, 0x0003};
inline constexpr CodeLocation kAtExtendedMultiply{0x0001, 0x0004};
inline constexpr CodeLocation kAtExtendedDivide{0x0001, 0x0005};
inline constexpr CodeLocation kAtExtendedCompare{0x0001, 0x0006};
inline constexpr CodeLocation kAtReadNumberLine{0x0004, 0x0001};  // the typed limit is not a number

inline constexpr uint8_t kErrorInvalidNumericFormat = 106;
inline constexpr uint8_t kErrorDivisionByZero = 200;
inline constexpr uint8_t kErrorFloatingPointOverflow = 205;
inline constexpr uint8_t kErrorInvalidFloatingPointOperation = 207;

// Thrown by EndProgram and AbortWithError, caught only at the program's entry.
struct ProgramEnd {
    uint8_t exitCode;
    bool isRunTimeError;
    CodeLocation where;
};

[[noreturn]] void EndProgram(uint8_t exitCode);
[[noreturn]] void AbortWithError(uint8_t number, CodeLocation where);
