#pragma once

// The pace a port offers its user: a key or a selector steps fast → the presets → fast, and the
// window's title says which pace it is.

#include <string>
#include <string_view>

#include "frontends/session/window_keys.h"

// The key that steps the pace in the desktop viewers, named in the title.
inline constexpr std::string_view kPaceKey = WindowKeyName(WindowKeyJob::NextPace);
static_assert(!kPaceKey.empty(), "a window key steps the pace");

// The pace after this one: fast, then each preset, then fast again (a number of iterations per
// second goes back to fast).
std::string NextPaceName(std::string_view name);

// "mandel48 - 386 pace (F11: next pace)", naming the key that steps it (plain ASCII: SDL cannot give
// X a title in UTF-8 when the locale is C).
std::string PaceTitle(std::string_view name, std::string_view key);
