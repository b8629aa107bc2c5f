#pragma once

// A key press as a failing test names it: "Ctrl+Alt+Z", "Pause", "no key".

#include <ostream>

#include "frontends/pc/key_mapping.h"

inline void PrintTo(const KeyPress& press, std::ostream* out)
{
    *out << (press.held.ctrl ? "Ctrl+" : "") << (press.held.alt ? "Alt+" : "") << (press.held.shift ? "Shift+" : "");
    if (press.key)
        *out << PcKeyName(*press.key);
    else
        *out << (press.breakKey ? "Pause" : "no key");
    if (press.key && press.breakKey)
        *out << " (Pause)";
}
