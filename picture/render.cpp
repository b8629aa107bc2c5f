/*
 * Runs the shared block walk with a sampler that calls count on demand, charging the work through
 * MachineClock.
 */
#include "picture/render.h"

#include "picture/blocks.h"

void RenderPictureStraightforward(Platform& platform, const ViewState& view, int16_t iterationLimit, SampleCount count)
{
    RenderBlocks(
        platform.machine.graphics, [&](int16_t x, int16_t y) { return count(view, iterationLimit, x, y); },
        [&] { return KeyWaiting(platform); }, MachineClock{platform.machine});
}
