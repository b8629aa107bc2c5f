#pragma once

// The run-time errors of the arithmetic and where they are raised: segment 1 is the arithmetic, the
// offset names the operation.

#include <cstdint>

#include "runtime/ending.h"

inline constexpr uint8_t kErrorDivisionByZero = 200;
inline constexpr uint8_t kErrorFloatingPointOverflow = 205;
inline constexpr uint8_t kErrorInvalidFloatingPointOperation = 207;

inline constexpr CodeLocation kAtNarrowing{0x0001, 0x0001};  // FromExtended: too large for six bytes
inline constexpr CodeLocation kAtExtendedAdd{0x0001, 0x0002};
inline constexpr CodeLocation kAtExtendedSubtract{0x0001, 0x0003};
inline constexpr CodeLocation kAtExtendedMultiply{0x0001, 0x0004};
inline constexpr CodeLocation kAtExtendedDivide{0x0001, 0x0005};
inline constexpr CodeLocation kAtExtendedCompare{0x0001, 0x0006};
