#pragma once

// The progressive renderer: passes of block size 50, 25, 12, 6, 3 and 1, the keyboard asked before
// every block; drawing stops as soon as a key is waiting, and the key is left for the caller.

#include <cstdint>

#include "core/view.h"
#include "platform/platform.h"

void RenderPicture(Platform& platform, const ViewState& view, int16_t iterationLimit);
