#include "picture/render.h"

#include "picture/blocks.h"

void RenderPicture(Platform& platform, const ViewState& view, int16_t iterationLimit)
{
    RenderBlocks(
        platform.machine.window, [&](int16_t x, int16_t y) { return EscapeCount(view, iterationLimit, x, y); },
        [&] { return KeyWaiting(platform); });
}
