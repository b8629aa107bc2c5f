#include "frontends/desktop/window_keys.h"

WindowKey WindowKeyOf(const MappedKeyPress& mapped)
{
    switch (mapped.action) {
    case KeyPressAction::Type:
        return {WindowKeyAction::Type, mapped.entry, mapped.replacesText};
    case KeyPressAction::CtrlBreak:
        return {WindowKeyAction::CtrlBreak};
    case KeyPressAction::ToggleFullscreen:
        return {WindowKeyAction::ToggleFullscreen};
    case KeyPressAction::TypeLayoutCharacter:  // the text input types it
    case KeyPressAction::None:
        break;
    }
    return {.replacesText = mapped.replacesText};
}
