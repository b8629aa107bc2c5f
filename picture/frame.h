#pragma once

// The drawing primitives. None clips: the byte address of (x, y) is (320 * y + x) mod 65,536 in 16-bit
// unsigned arithmetic, so a column past 319 lands on the next row and a row past 199 in the hidden
// tail of the window.

#include <cstdint>

#include "machine/machine.h"

void SetGraphicsMode(Machine& machine);  // clears the window
void SetTextMode(Machine& machine);      // clears the text screen
void PutPixel(FrameBuffer& frame, int16_t x, int16_t y, uint8_t colour);
void PutPixelPair(FrameBuffer& frame, int16_t x, int16_t y, uint16_t value);  // low byte at x
void ClearScreen(FrameBuffer& frame);  // the 64,000 visible bytes to 0; the tail stays
