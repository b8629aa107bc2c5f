#pragma once

// The host's x87, for tests and benchmarks only: the program never uses it. The extended operations
// on the x87's own 80-bit format give the same bits as the software arithmetic (the differential test
// holds them to it) and the same run-time errors 207, 200 and 205, so the straightforward reference
// counted on the x87 is the reference, about three times as fast. The x87 exceptions stay masked,
// because a trap cannot be turned into an orderly end; instead the sticky status flags are checked
// where a value is narrowed or compared. On a host without an x87 (chosen by the build) kHostHasX87
// is false and these names run the software arithmetic.

#include <cstdint>

#include "core/extended.h"
#include "core/real48.h"
#include "core/view.h"

extern const bool kHostHasX87;

// Per thread: 64-bit precision, rounding to nearest, exceptions masked, status flags cleared.
void SetUpHostX87();

Extended X87Add(Extended a, Extended b);
Extended X87Subtract(Extended a, Extended b);
Extended X87Multiply(Extended a, Extended b);
Extended X87Divide(Extended a, Extended b);
int X87Compare(Extended a, Extended b);
// The widening the escape count does on the x87, which takes its own route to the same bits.
Extended X87ToExtended(Real48 value);

// The straightforward escape count run on the x87; it sets up the thread's x87 itself.
int16_t EscapeCountX87(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y);
int32_t EscapeIterationsX87(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y);
