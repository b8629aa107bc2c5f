/*
 * Turns what the shared mapping made of a press into a key, a Ctrl-Break, a full-screen job or
 * nothing.
 */
#include "frontends/desktop/window_keys.h"

WindowKey WindowKeyOf(const MappedKeyPress& mapped)
{
    switch (mapped.action) {
    case KeyPressAction::Type:
        return {.action = WindowKeyAction::Type, .key = mapped.entry, .replacesText = mapped.replacesText};
    case KeyPressAction::CtrlBreak:
        return {.action = WindowKeyAction::CtrlBreak};
    case KeyPressAction::ToggleFullscreen:
        return {.job = WindowKeyJob::FullScreen};
    case KeyPressAction::TypeLayoutCharacter:  // the text input types it
    case KeyPressAction::None:
        break;
    }
    // Keeps replacesText, since a Ctrl or Alt press without a PC code still drops its text.
    return {.replacesText = mapped.replacesText};
}
