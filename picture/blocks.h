#pragma once

// The walk of the progressive renderer, apart from where its samples and its key poll come from.
// Every pass (block size 50, 25, 12, 6, 3, 1) visits its blocks row of blocks by row of blocks from
// the top, left to right; the keyboard is asked before every block, and a waiting key ends each row
// of blocks at once, so the rest of the call only walks the rows. The key is never taken.
//
// Block origins are centred coordinates: the block at (gx, gy) covers columns gx + 160 onwards and
// rows gy + 100 onwards. This is the one definition of the order in which blocks are visited and of
// what a block writes; a faster sampler plugs in here and writes the same bytes.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/escape_count.h"
#include "machine/machine.h"
#include "picture/frame.h"

inline constexpr int16_t kFirstBlockSize = 50;
inline constexpr int16_t kLeftEdge = -kScreenWidth / 2;   // centred column of screen column 0
inline constexpr int16_t kTopEdge = -kScreenHeight / 2;   // centred row of screen row 0
inline constexpr int16_t kRightEnd = kScreenWidth / 2;    // centred column just past the screen
inline constexpr int16_t kBottomEnd = kScreenHeight / 2;  // centred row just past the screen

// The passes' block sizes in the walk's order: each half the one before, down to single pixels.
inline constexpr size_t kPassCount = [] {
    size_t passes = 0;
    for (int step = kFirstBlockSize; step > 0; step /= 2)
        ++passes;
    return passes;
}();
inline constexpr std::array<int16_t, kPassCount> kPassSteps = [] {
    std::array<int16_t, kPassCount> steps{};
    int16_t step = kFirstBlockSize;
    for (int16_t& each : steps) {
        each = step;
        step = static_cast<int16_t>(step / 2);
    }
    return steps;
}();

// The blocks of a pass: rows of blocks from the top, each from the left edge, the last of a row or of
// a column reaching past the screen.
constexpr int32_t BlocksOfPass(int16_t step)
{
    return ((kScreenWidth + step - 1) / step) * ((kScreenHeight + step - 1) / step);
}

// The blocks of a whole picture, every pass's: one key poll before each.
constexpr int64_t BlocksOfPicture()
{
    int64_t blocks = 0;
    for (const int16_t step : kPassSteps)
        blocks += BlocksOfPass(step);
    return blocks;
}

// visit(step, gx, gy) for every block that is reached before a key is waiting.
template <class Visit, class Poll>
void ForEachBlock(Visit&& visit, Poll&& keyWaiting)
{
    for (const int16_t step : kPassSteps) {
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

// The stores a block makes: one per pixel on the pixel path, one per pair on the pair path's rows.
constexpr int32_t StoresOfBlock(int16_t step, int16_t gx, int16_t gy)
{
    return TakesPairPath(step, gx, gy) ? (step / 2) * (step / 2) : step * step;
}

// A walk that no clock follows (the tests' walks): its samples are colour indexes.
struct NoClock {
    static int16_t Colour(int32_t sample) { return static_cast<int16_t>(sample); }
    void Polling() {}
    void Polled() {}
    void Counted(int32_t, int32_t) {}
    void Drawn(int16_t, int16_t, int16_t) {}
};

// The program's renderers charge the machine's clock for their work in the order they do it: a
// block's key poll, its two counts, then its stores. Keeping to the wall clock comes before the poll
// (a key typed meanwhile stops the picture at this block) and before the block is drawn (it appears
// when the clock reaches it). The costs are read once per block, after its key poll, where a
// front-end's pace change lands; at the fast pace a block costs one look at whether there is a pace.
// Its samples are the iterations, which give the colour.
struct MachineClock {
    Machine& machine;
    bool paced = false;  // as at the last key poll, or at the picture's start: MachineClockOf
    PaceCosts costs{};
    static int16_t Colour(int32_t iterations) { return ColourOfIterations(iterations); }
    void Polling()
    {
        if (paced)
            KeepPace(machine);
    }
    void Polled()
    {
        paced = IsPaced(machine);
        if (!paced)
            return;
        costs = CurrentPace(machine);
        AdvanceClock(machine, costs.keyPoll);
    }
    void Counted(int32_t first, int32_t second)
    {
        if (!paced)
            return;
        AdvanceClock(machine, 2 * costs.countSetUp + (int64_t{first} + second) * costs.iteration);
        KeepPace(machine);
    }
    void Drawn(int16_t step, int16_t gx, int16_t gy)
    {
        if (!paced)
            return;
        const int64_t store = TakesPairPath(step, gx, gy) ? costs.pairStore : costs.pixelStore;
        AdvanceClock(machine, StoresOfBlock(step, gx, gy) * store);
    }
};

inline MachineClock MachineClockOf(Machine& machine) { return {machine, IsPaced(machine)}; }

// sample(x, y) -> int32_t gives the centred point's sample as the clock takes it (the colour index, or
// the iterations); keyWaiting() -> bool polls the keyboard. Both samples of a block are taken,
// first at its origin, then one to the right, whichever path draws it.
template <class Sample, class Poll, class Clock = NoClock>
void RenderBlocks(FrameBuffer& frame, Sample&& sample, Poll&& keyWaiting, Clock&& clock = {})
{
    ForEachBlock(
        [&](int16_t step, int16_t gx, int16_t gy) {
            const int32_t first = sample(gx, gy);
            const int32_t second = sample(static_cast<int16_t>(gx + 1), gy);
            clock.Counted(first, second);
            // The pixel path draws in the first colour alone.
            const int16_t c2 = TakesPairPath(step, gx, gy) ? clock.Colour(second) : int16_t{0};
            DrawBlock(frame, step, gx, gy, clock.Colour(first), c2);
            clock.Drawn(step, gx, gy);
        },
        [&] {
            clock.Polling();
            const bool waiting = keyWaiting();
            clock.Polled();
            return waiting;
        });
}
