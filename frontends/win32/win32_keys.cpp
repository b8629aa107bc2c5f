#include "frontends/win32/win32_keys.h"

#include <array>
#include <span>

#include "frontends/pc/pc_charset.h"

namespace {

struct PlacedKey {
    unsigned code;
    PcKey key;
};

// The keys whose characters differ between layouts, by their place: Windows' scan codes are the PC
// keyboard's own.
constexpr std::array kKeysByScanCode{
    PlacedKey{0x02, PcKey::Digit1}, PlacedKey{0x03, PcKey::Digit2}, PlacedKey{0x04, PcKey::Digit3},
    PlacedKey{0x05, PcKey::Digit4}, PlacedKey{0x06, PcKey::Digit5}, PlacedKey{0x07, PcKey::Digit6},
    PlacedKey{0x08, PcKey::Digit7}, PlacedKey{0x09, PcKey::Digit8}, PlacedKey{0x0A, PcKey::Digit9},
    PlacedKey{0x0B, PcKey::Digit0}, PlacedKey{0x0C, PcKey::Minus},  PlacedKey{0x0D, PcKey::Equals},
};

// The rest by virtual key. Windows gives the keypad's keys without NumLock (or with Shift and NumLock)
// as the navigation keys printed on them, and with NumLock as VK_NUMPAD digits, which come as
// characters.
constexpr std::array kKeysByVirtualKey{
    PlacedKey{VK_F1, PcKey::F1},          PlacedKey{VK_F2, PcKey::F2},        PlacedKey{VK_F3, PcKey::F3},
    PlacedKey{VK_F4, PcKey::F4},          PlacedKey{VK_F5, PcKey::F5},        PlacedKey{VK_F6, PcKey::F6},
    PlacedKey{VK_F7, PcKey::F7},          PlacedKey{VK_F8, PcKey::F8},        PlacedKey{VK_F9, PcKey::F9},
    PlacedKey{VK_F10, PcKey::F10},        PlacedKey{VK_F11, PcKey::F11},      PlacedKey{VK_F12, PcKey::F12},
    PlacedKey{VK_HOME, PcKey::Home},      PlacedKey{VK_END, PcKey::End},      PlacedKey{VK_PRIOR, PcKey::PageUp},
    PlacedKey{VK_NEXT, PcKey::PageDown},  PlacedKey{VK_UP, PcKey::Up},        PlacedKey{VK_DOWN, PcKey::Down},
    PlacedKey{VK_LEFT, PcKey::Left},      PlacedKey{VK_RIGHT, PcKey::Right},  PlacedKey{VK_INSERT, PcKey::Insert},
    PlacedKey{VK_DELETE, PcKey::Delete},  PlacedKey{VK_RETURN, PcKey::Enter}, PlacedKey{VK_ESCAPE, PcKey::Escape},
    PlacedKey{VK_BACK, PcKey::Backspace}, PlacedKey{VK_TAB, PcKey::Tab},      PlacedKey{VK_SPACE, PcKey::Space},
};

std::optional<PcKey> FindKey(std::span<const PlacedKey> table, unsigned code)
{
    for (const auto& entry : table) {
        if (entry.code == code)
            return entry.key;
    }
    return std::nullopt;
}

std::optional<PcKey> PcKeyOf(WPARAM virtualKey, unsigned scanCode)
{
    // A letter's virtual key is the letter the layout puts there, so that Ctrl+Z is where the Z is.
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return PcLetterKey(static_cast<char32_t>(virtualKey));
    if (auto placed = FindKey(kKeysByScanCode, scanCode))
        return placed;
    return FindKey(kKeysByVirtualKey, static_cast<unsigned>(virtualKey));
}

bool Held(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

KeyPress Win32KeyPress(WPARAM virtualKey, LPARAM flags, PcModifiers held)
{
    const unsigned scanCode = (static_cast<unsigned>(flags) >> 16) & 0xFF;
    // Ctrl+Pause is VK_CANCEL on Windows.
    const bool breakKey = virtualKey == VK_PAUSE || virtualKey == VK_SCROLL || virtualKey == VK_CANCEL;
    return {.key = PcKeyOf(virtualKey, scanCode), .held = held, .breakKey = breakKey};
}

WindowKey Win32WindowKey(WPARAM virtualKey, LPARAM flags, PcModifiers held)
{
    if (virtualKey == VK_F12)
        return {.job = WindowKeyJob::Movie};
    if (virtualKey == VK_F11)
        return {.job = WindowKeyJob::NextPace};
    WindowKey key = WindowKeyOf(MapKeyPress(Win32KeyPress(virtualKey, flags, held)));
    key.modifierAlone = IsModifierKey(virtualKey);
    return key;
}

PcModifiers ModifiersHeld() { return {.shift = Held(VK_SHIFT), .ctrl = Held(VK_CONTROL), .alt = Held(VK_MENU)}; }

bool IsModifierKey(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return true;
    default:
        return false;
    }
}

std::optional<KeyEntry> Win32CharacterKey(WPARAM unit)
{
    if (unit < 32 || (unit >= 0xD800 && unit <= 0xDFFF))
        return std::nullopt;
    auto code = UnicodeToPcChar(static_cast<char32_t>(unit));
    if (!code || *code < 32)
        return std::nullopt;
    return KeyEntry{*code, 0};
}
