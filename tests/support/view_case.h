#pragma once

// A view reached from the first one by zooms and a pan, as a user's keys reach it, with its limit.

#include <cstdint>
#include <ostream>

#include "core/view.h"

struct ViewCase {
    const char* name;
    int zoomIns;
    int zoomOuts;
    int32_t panX;
    int32_t panY;
    int16_t limit;
    int stride = 1;  // where a test samples the view: every stride-th column and row
};

inline void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.name; }

inline ViewState MakeView(const ViewCase& c)
{
    ViewState view;
    ResetView(view);
    for (int zoom = 0; zoom < c.zoomIns; ++zoom)
        ZoomIn(view);
    for (int zoom = 0; zoom < c.zoomOuts; ++zoom)
        ZoomOut(view);
    PanBy(view, c.panX, c.panY);
    return view;
}
