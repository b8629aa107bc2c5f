#pragma once

// The escape-time count of one screen point, straight from its definition in the software extended
// arithmetic: the same bits on every machine, and the reference every faster count is held to.

#include <cstdint>

#include "core/view.h"

// The iteration stored a value too large for six bytes (run-time error 205 where it is drawn).
inline constexpr int32_t kEscapeOverflow = -1;

// The colour index of a number of iterations, 0 to 254; kEscapeOverflow stays itself.
constexpr int16_t ColourOfIterations(int32_t iterations)
{
    // Past kEscapeOverflow, iterations are never negative: the unsigned remainder needs no sign
    // correction, in a function the renderer calls at every block.
    return static_cast<int16_t>(iterations == kEscapeOverflow ? kEscapeOverflow
                                                              : static_cast<uint32_t>(iterations) % 255U);
}

// The colour index (0 to 254) of the centred screen point (x, y): x = column - 160, y = row - 100.
// The limit is at least 1. Run-time error 205 when a value of the iteration no longer fits six bytes.
int16_t EscapeCount(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y);

// The number of iterations the count runs; the colour index is that number mod 255.
int32_t EscapeIterationsSoftware(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y);
