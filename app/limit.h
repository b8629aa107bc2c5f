#pragma once

// The prompt for the iteration limit.

#include <cstdint>

#include "runtime/runtime.h"

inline constexpr char kLimitPrompt[] = "Broj iteracija: ";
inline constexpr char kLimitRefusal[] = "Broj iteracija mora biti najmanje 1.\r\n";
// The language of the prompt and its refusal (a BCP 47 tag), for a front-end that marks text with it.
inline constexpr char kLimitLanguage[] = "hr";

// Prompts and reads until the limit is at least 1: a smaller one would let a point inside the set
// count on for ever without a look at the keyboard. Text that is not a number ends the program.
int16_t ReadIterationLimit(Runtime& runtime);
