#pragma once

// The key commands of the picture loop.

#include <cstdint>

#include "core/view.h"
#include "platform/platform.h"

// Obeys one key taken with GetKey; a key without a character takes its second code here. Escape ends
// the program.
void ObeyKey(Platform& platform, ViewState& view, uint8_t key);
