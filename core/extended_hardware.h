#pragma once

// The extended operations on the x87's own 80-bit format, for the x86-64 build: the same bits as the
// software arithmetic (a differential test holds them to it) and the same run-time errors 207, 200
// and 205. The x87 exceptions stay masked, because a trap cannot be turned into an orderly end;
// instead the sticky status flags are checked where a value is narrowed or compared. Elsewhere
// kHardwareExtended is false and these names run the software arithmetic.

#include <cstdint>

#include "core/extended.h"
#include "core/real48.h"
#include "core/view.h"

extern const bool kHardwareExtended;

// Per thread: 64-bit precision, rounding to nearest, exceptions masked, status flags cleared.
void SetUpHardwareExtended();

Extended HardwareAdd(Extended a, Extended b);
Extended HardwareSubtract(Extended a, Extended b);
Extended HardwareMultiply(Extended a, Extended b);
Extended HardwareDivide(Extended a, Extended b);
int HardwareCompare(Extended a, Extended b);
// The widening the escape count does on the x87, which takes its own route to the same bits.
Extended HardwareToExtended(Real48 value);

// The escape count run on the x87; it sets up the thread itself.
int16_t EscapeCountHardware(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y);
int32_t EscapeIterationsHardware(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y);
