#pragma once

// Which part of the complex plane the screen shows, and the escape-time count of one screen point.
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
void ZoomIn(ViewState& view);   // halves the bounds: the picture grows about the plane's origin
void ZoomOut(ViewState& view);  // doubles them; run-time error 205 when a bound no longer fits
void PanBy(ViewState& view, int32_t dx, int32_t dy);

// The colour index (0 to 254) of the centred screen point (x, y): x = column - 160, y = row - 100.
int16_t EscapeCount(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y);
