#pragma once

// The drawing primitives. None clips: the byte address of (x, y) is (320 * y + x) mod 65,536 in 16-bit
// unsigned arithmetic, so a column past 319 lands on the next row and a row past 199 in the hidden
// tail of the window.

#include <cstdint>

#include "machine/machine.h"

void SetGraphicsMode(Machine& machine);  // clears the window
void SetTextMode(Machine& machine);      // clears the text screen

// (320 * y + x) mod 65,536: the window is addressed with 16-bit offsets, so positions off the
// screen wrap onto the next row or into the hidden tail instead of failing. Inline: the renderer
// writes every pixel of every pass through these.
inline uint16_t PixelAddress(int16_t x, int16_t y)
{
    return static_cast<uint16_t>(kScreenWidth * static_cast<uint16_t>(y) + static_cast<uint16_t>(x));
}

inline void PutPixel(FrameBuffer& frame, int16_t x, int16_t y, uint8_t colour)
{
    StoreGraphicsByte(frame, PixelAddress(x, y), colour);
}

inline void PutPixelPair(FrameBuffer& frame, int16_t x, int16_t y, uint16_t value)  // low byte at x
{
    const uint16_t address = PixelAddress(x, y);
    StoreGraphicsByte(frame, address, static_cast<uint8_t>(value));
    StoreGraphicsByte(frame, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

void ClearScreen(FrameBuffer& frame);  // the 64,000 visible bytes to 0; the tail stays
void ClearScreen(Machine& machine);    // the same, on the machine's clock: 64,000 pixel stores
