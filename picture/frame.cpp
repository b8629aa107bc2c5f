/*
 * Zeroes the visible pixels through PutPixel; the machine's overload then charges the clock for
 * all the stores in one step.
 */
#include "picture/frame.h"

void ClearScreen(FrameBuffer& frame)
{
    for (int16_t row = 0; row < kScreenHeight; ++row) {
        for (int16_t column = 0; column < kScreenWidth; ++column) {
            PutPixel(frame, column, row, 0);
        }
    }
}

void ClearScreen(Machine& machine)
{
    ClearScreen(machine.graphics);
    AdvanceClock(machine, int64_t{kVisibleFrameBytes} * CurrentPace(machine).pixelStore);
}
