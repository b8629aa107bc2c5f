#pragma once

// What the monitor shows of display memory, as RGB pixels (three bytes a pixel, row-major): the text
// screen drawn with the 8 by 16 font, or the 320 by 200 picture, through the palette the front-end's
// session hands in (the machine's default palette, kDefaultPalette).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "machine/machine.h"

// The display adapter's 256 colours, as the monitor and the picture files show them.
using Palette = std::array<Rgb, 256>;

inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
// The cursor is an underline on these rows of its cell.
inline constexpr int kCursorFirstRow = 13;
inline constexpr int kCursorLastRow = 14;
inline constexpr int kTextScreenWidth = kTextColumns * kCellWidth;  // 640
inline constexpr int kTextScreenHeight = kTextRows * kCellHeight;   // 400
inline constexpr int kTextScreenBytes = kTextScreenWidth * kTextScreenHeight * 3;
inline constexpr int kPictureBytes = kVisibleFrameBytes * 3;

// The two blinking things of the text screen, in their current phase.
struct BlinkPhase {
    bool cursorShown;
    bool blinkingCharactersShown;  // characters whose attribute has the blink bit
    bool operator==(const BlinkPhase&) const = default;
};

// Blinking as the display adapter does it, by frame count at 70 frames a second: the cursor every 8
// frames, blinking characters every 16.
BlinkPhase BlinkPhaseAt(uint64_t milliseconds);

// The first moment after this one at which the blink phase changes.
uint64_t NextBlinkChangeAt(uint64_t milliseconds);

// What decides what the monitor shows: while it stays the same, a new frame would show nothing new.
struct ScreenState {
    uint64_t displayChanges;
    BlinkPhase phase;  // in graphics mode nothing blinks: always the same
    bool operator==(const ScreenState&) const = default;
};

ScreenState ScreenStateAt(const Machine& machine, uint64_t milliseconds);

// What the PC's console shows after the program wrote to its standard output and ended: the text put
// at the cursor by the teletype over what the display showed, as DOS would, in the colour DOS gives
// it. The overlay is the front-end's own copy: the program's display memory stays as it is.
void ShowStandardOutput(const Machine& machine, std::string_view output, Machine& overlay);

// rgb holds kTextScreenBytes.
void DrawTextScreen(const Machine& machine, const Palette& palette, BlinkPhase phase, std::span<uint8_t> rgb);

// What each cell of an RGB text screen was last drawn from, so that drawing it again touches only the
// cells that look different: the cursor's blink changes one.
struct DrawnCells {
    std::array<uint32_t, kTextCellCount> looks{};
    bool valid = false;  // false: nothing drawn yet, or the pixels were drawn over since
};

// Text rows, first to end (end excluded); empty when first == end.
struct RowRange {
    int first;
    int end;
};

// As DrawTextScreen, for the cells whose look differs from what drawn holds; the text rows touched.
RowRange UpdateTextScreen(const Machine& machine, const Palette& palette, BlinkPhase phase, std::span<uint8_t> rgb,
                          DrawnCells& drawn);

// rgb holds kPictureBytes.
void DrawPicture(const FrameBuffer& frame, const Palette& palette, std::span<uint8_t> rgb);

// The text screen's characters in UTF-8, a line per row the display reports, without trailing blanks.
std::string ScreenText(const Machine& machine);
