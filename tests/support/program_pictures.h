#pragma once

// What the program's screen shows, taken from the machine, and what it should show, worked out from
// the straightforward count and the walk of the blocks: for the suites that run the whole program.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/escape_count.h"
#include "core/view.h"
#include "machine/machine.h"
#include "picture/blocks.h"

using Frame = std::vector<uint8_t>;  // the 64,000 visible bytes

inline Frame VisibleBytes(const Machine& machine)
{
    Frame frame(kVisibleFrameBytes);
    for (int i = 0; i < kVisibleFrameBytes; ++i)
        frame[i] = machine.graphics.bytes[i].load(std::memory_order_relaxed);
    return frame;
}

inline Frame CompletePicture(const ViewState& view, int16_t limit)
{
    Frame frame(kVisibleFrameBytes);
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            frame[row * kScreenWidth + column] = static_cast<uint8_t>(
                EscapeCount(view, limit, static_cast<int16_t>(column - 160), static_cast<int16_t>(row - 100)));
        }
    }
    return frame;
}

// What a picture drawn on a black frame shows when a key stops it after the given number of blocks.
inline Frame PictureStoppedAfter(int blocks, const ViewState& view, int16_t limit)
{
    auto machine = std::make_unique<Machine>();
    int polls = 0;
    RenderBlocks(
        machine->graphics, [&](int16_t x, int16_t y) { return EscapeCount(view, limit, x, y); },
        [&] { return ++polls > blocks; });
    return VisibleBytes(*machine);
}

inline ViewState PannedView(int32_t dx, int32_t dy)
{
    ViewState view;
    PanBy(view, dx, dy);
    return view;
}

// A row of the text screen, without its trailing blanks.
inline std::string TextRow(const Machine& machine, int row)
{
    std::string text;
    for (int column = 0; column < kTextColumns; ++column)
        text += static_cast<char>(ReadTextCell(machine, row, column).character);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}
