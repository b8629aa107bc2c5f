#pragma once

// The walk of the progressive renderer, apart from where its samples and its key poll come from.
// Every pass (block size 50, 25, 12, 6, 3, 1) visits its blocks row of blocks by row of blocks from
// the top, left to right; the keyboard is asked before every block, and a waiting key ends each row
// of blocks at once, so the rest of the call only walks the rows. The key is never taken.
//
// Block origins are centred coordinates: the block at (gx, gy) covers columns gx + 160 onwards and
// rows gy + 100 onwards. This is the one definition of the order in which blocks are visited and of
// what a block writes; a faster sampler plugs in here and writes the same bytes.

#include <cstdint>

#include "machine/machine.h"
#include "picture/frame.h"

inline constexpr int16_t kFirstBlockSize = 50;
inline constexpr int16_t kLeftEdge = -kScreenWidth / 2;   // centred column of screen column 0
inline constexpr int16_t kTopEdge = -kScreenHeight / 2;   // centred row of screen row 0
inline constexpr int16_t kRightEnd = kScreenWidth / 2;    // centred column just past the screen
inline constexpr int16_t kBottomEnd = kScreenHeight / 2;  // centred row just past the screen

// visit(step, gx, gy) for every block that is reached before a key is waiting.
template <class Visit, class Poll>
void ForEachBlock(Visit&& visit, Poll&& keyWaiting)
{
    for (int16_t step = kFirstBlockSize; step > 0; step = static_cast<int16_t>(step / 2)) {
        for (int16_t gy = kTopEdge; gy < kBottomEnd; gy = static_cast<int16_t>(gy + step)) {
            int16_t gx = kLeftEdge;
            while (gx < kRightEnd && !keyWaiting()) {
                visit(step, gx, gy);
                gx = static_cast<int16_t>(gx + step);
            }
        }
    }
}

// An even block that lies wholly on the screen is drawn as pairs of pixels on its even rows.
constexpr bool TakesPairPath(int16_t step, int16_t gx, int16_t gy)
{
    return step % 2 == 0 && gx - kLeftEdge + step - 1 < kScreenWidth && gy - kTopEdge + step - 1 < kScreenHeight;
}

// Pair path: only rows 0, 2, 4, ... of the block are written, each pair c2 on the left, c1 on the
// right; the odd rows keep what they showed. Pixel path: the whole block in c1, column by column,
// spilling past the right edge onto the next row and past the bottom into the hidden tail.
inline void DrawBlock(FrameBuffer& frame, int16_t step, int16_t gx, int16_t gy, int16_t c1, int16_t c2)
{
    const int16_t left = static_cast<int16_t>(gx - kLeftEdge);
    const int16_t top = static_cast<int16_t>(gy - kTopEdge);
    if (TakesPairPath(step, gx, gy)) {
        const uint16_t pair = static_cast<uint16_t>(c1 * 256 + c2);
        for (int16_t i = 0; i < step - 1; i = static_cast<int16_t>(i + 2)) {
            for (int16_t j = 0; j < step - 1; j = static_cast<int16_t>(j + 2)) {
                PutPixelPair(frame, static_cast<int16_t>(left + i), static_cast<int16_t>(top + j), pair);
            }
        }
        return;
    }
    for (int16_t i = 0; i < step; ++i) {
        for (int16_t j = 0; j < step; ++j) {
            PutPixel(frame, static_cast<int16_t>(left + i), static_cast<int16_t>(top + j), static_cast<uint8_t>(c1));
        }
    }
}

// sample(x, y) -> int16_t gives the colour of a centred point; keyWaiting() -> bool polls the keyboard.
// Both samples of a block are taken, first at its origin, then one to the right, whichever path
// draws it.
template <class Sample, class Poll>
void RenderBlocks(FrameBuffer& frame, Sample&& sample, Poll&& keyWaiting)
{
    ForEachBlock(
        [&](int16_t step, int16_t gx, int16_t gy) {
            const int16_t c1 = sample(gx, gy);
            const int16_t c2 = sample(static_cast<int16_t>(gx + 1), gy);
            DrawBlock(frame, step, gx, gy, c1, c2);
        },
        keyWaiting);
}
