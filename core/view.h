#pragma once

// Which part of the complex plane the screen shows.
// Only the widths xMax - xMin and yMax - yMin are used; the plane's origin lies at the pixel whose
// centred coordinates are (panX, panY).

#include <cstdint>

#include "core/real48.h"

struct ViewState {
    Real48 xMin = kRealMinusOne;
    Real48 yMin = kRealMinusOne;
    Real48 xMax = kRealOne;
    Real48 yMax = kRealOne;
    int32_t panX = 0;
    int32_t panY = 0;
};

void ResetView(ViewState& view);
void ZoomIn(ViewState& view);                         // halves the bounds: the picture grows about the plane's origin
void ZoomOut(ViewState& view);                        // doubles them; run-time error 205 when a bound no longer fits
void PanBy(ViewState& view, int32_t dx, int32_t dy);  // 32-bit, wrapping
// The zooms in from the whole set, less those out, as the bounds have them: a zoom halves or doubles
// them exactly, so xMax is 2 to the minus that. Past 128 in the bounds are 0, which only a reset
// undoes, and the count stays 129.
int ZoomCount(const ViewState& view);

// The plane offset of a centred screen coordinate: coordinate - pan in 32 bits, cut to its low 16 bits
// read as signed. Far enough from the origin a column wraps to the other side of the plane.
constexpr int16_t PlaneOffset(int16_t coordinate, int32_t pan)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(coordinate) - static_cast<uint32_t>(pan)));
}
