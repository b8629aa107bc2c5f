#pragma once

// The key commands of the picture loop.

#include <cstdint>

#include "core/view.h"
#include "runtime/runtime.h"

// Obeys one key taken with GetKey; a key without a character takes its second code here. Escape ends
// the program.
void ObeyKey(Runtime& runtime, ViewState& view, uint8_t key);
