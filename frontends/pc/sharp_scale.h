#pragma once

// Sharp pixels at any size. Nearest-neighbour scaling to a size that is not a whole multiple makes
// picture pixels of two sizes (at 1280 by 960 the 200 rows become 4 or 5 screen rows). Instead the
// screen is blown up by the largest whole factor that fits, each pixel a block of equal size, and
// only the rest of the way with linear filtering: every pixel keeps its size and its colour inside,
// and only the one screen row or column where two pixels meet is a blend of both.

#include <cstdint>
#include <span>

#include "frontends/pc/named.h"
#include "frontends/pc/screen_shape.h"

// How the screen is scaled to the window (MANDEL48_SCALE), the default first: sharp, or nearest-neighbour
// all the way (pixels of two sizes).
inline constexpr Named<bool> kScaleModes[] = {{"sharp", true}, {"nearest", false}};

struct SharpScale {
    Extent whole;   // the source times the whole factors across and down (at least 1)
    Extent target;  // the size shown
};

SharpScale PlanSharpScale(Extent source, Extent target);

// Both steps on three-byte RGB pixels, row-major; what a renderer's nearest copy into a texture of
// size plan.whole, then its linear copy of that texture to the target, give (each sample taken at
// the centre of its pixel).
void SharpScaleRgb(std::span<const uint8_t> source, Extent sourceSize, std::span<uint8_t> target, Extent targetSize);

// Rows, first to end (end excluded); empty when first == end.
struct Rows {
    int first;
    int end;
};

// The target rows that take any of these source rows: all that changes of the target when only
// they change (the blink of the cursor changes one text row, a few of the target's).
Rows SharpScaledRows(Extent sourceSize, Extent targetSize, Rows sourceRows);

// As SharpScaleRgb, for these target rows alone; the target's other rows are left as they are.
void SharpScaleRgbRows(std::span<const uint8_t> source, Extent sourceSize, std::span<uint8_t> target, Extent targetSize,
                       Rows targetRows);
