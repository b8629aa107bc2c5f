#pragma once

// The progressive renderer: passes of block size 50, 25, 12, 6, 3 and 1, the keyboard asked before
// every block; drawing stops as soon as a key is waiting, and the key is left for the caller.

#include <cstdint>

#include "core/escape_count.h"
#include "core/view.h"
#include "runtime/runtime.h"

// How the straightforward renderer counts a sample's iterations: EscapeIterationsSoftware, or another
// count to the same bits.
using SampleCount = int32_t (*)(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y);

// Every sample counted as the walk reaches it: the reference the program's renderer is held to. The
// machine's clock is charged for the work as it is done.
void RenderPictureStraightforward(Runtime& runtime, const ViewState& view, int16_t iterationLimit,
                                  SampleCount count = EscapeIterationsSoftware);
