#pragma once

// What a key press does in a desktop viewer: the PC code it types, Ctrl-Break, or one of the window's
// own keys, which never reach the program. A port says which of its system's keys a press is; what
// each does is the desktop viewer's (desktop_viewer.h), alike in every port.

#include <cstdint>

#include "frontends/pc/key_mapping.h"
#include "machine/machine.h"

enum class WindowKeyAction : uint8_t {
    None,  // nothing, or a character the system's text input delivers
    Type,
    CtrlBreak,
    Screenshot,        // PrintScreen
    Movie,             // F12, which the PC's standard read gives no code for: start or stop recording
    ToggleFullscreen,  // Alt+Enter
    NextPace,          // F11, which the PC's standard read gives no code for either: the next pace
};

struct WindowKey {
    WindowKeyAction action = WindowKeyAction::None;
    KeyEntry key{};
    bool replacesText = false;   // the text input that follows this press is not typed as well
    bool modifierAlone = false;  // Shift, Ctrl, Alt and the like alone: after the end, no key to close on
};

// What the shared key mapping made of a press, as the window key it is (Type, CtrlBreak,
// ToggleFullscreen or None).
WindowKey WindowKeyOf(const MappedKeyPress& mapped);
