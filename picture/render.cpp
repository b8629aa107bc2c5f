/*
 * Joins the block walk to a sample counter, the runtime's keyboard and the machine's clock.
 */
#include "picture/render.h"

#include "picture/blocks.h"

void RenderPictureStraightforward(Runtime& runtime, const ViewState& view, int16_t iterationLimit, SampleCount count)
{
    // Samples must be raw iteration counts: the clock charges by them and derives the colours.
    RenderBlocks(
        runtime.machine.graphics, [&](int16_t x, int16_t y) { return count(view, iterationLimit, x, y); },
        [&] { return KeyWaiting(runtime); }, MachineClockOf(runtime.machine));
}
