#include "picture/frame.h"

namespace {

// (320 * y + x) mod 65,536: the window is addressed with 16-bit offsets, so positions off the
// screen wrap onto the next row or into the hidden tail instead of failing.
uint16_t ByteAddress(int16_t x, int16_t y)
{
    return static_cast<uint16_t>(kScreenWidth * static_cast<uint16_t>(y) + static_cast<uint16_t>(x));
}

void StoreByte(FrameBuffer& frame, uint16_t address, uint8_t value) { StoreGraphicsByte(frame, address, value); }

}  // namespace

void PutPixel(FrameBuffer& frame, int16_t x, int16_t y, uint8_t colour) { StoreByte(frame, ByteAddress(x, y), colour); }

void PutPixelPair(FrameBuffer& frame, int16_t x, int16_t y, uint16_t value)
{
    const uint16_t address = ByteAddress(x, y);
    StoreByte(frame, address, static_cast<uint8_t>(value));
    StoreByte(frame, static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

void ClearScreen(FrameBuffer& frame)
{
    for (int16_t row = 0; row < kScreenHeight; ++row) {
        for (int16_t column = 0; column < kScreenWidth; ++column) {
            PutPixel(frame, column, row, 0);
        }
    }
}
