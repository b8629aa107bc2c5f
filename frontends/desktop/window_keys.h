#pragma once

// What a key press does in a desktop viewer: the PC code it types, Ctrl-Break, or one of the window's
// own keys (kWindowKeys), which never reach the program. A port says which of its system's keys a
// press is; what each does is the desktop viewer's (desktop_viewer.h), alike in every port.

#include <cstdint>
#include <optional>

#include "frontends/pc/key_mapping.h"
#include "frontends/session/window_keys.h"
#include "machine/machine.h"

// What the program gets of a press that is not one of the window's own keys.
enum class WindowKeyAction : uint8_t {
    None,  // nothing, or a character the system's text input delivers
    Type,
    CtrlBreak,
};

struct WindowKey {
    WindowKeyAction action = WindowKeyAction::None;
    std::optional<WindowKeyJob> job = std::nullopt;  // one of the window's own keys: the program gets nothing
    KeyEntry key{};
    bool replacesText = false;   // the text input that follows this press is not typed as well
    bool modifierAlone = false;  // Shift, Ctrl, Alt and the like alone: after the end, no key to close on
};

// What the shared key mapping made of a press, as the window key it is: a code, Ctrl-Break, full
// screen (Alt+Enter) or nothing.
WindowKey WindowKeyOf(const MappedKeyPress& mapped);
