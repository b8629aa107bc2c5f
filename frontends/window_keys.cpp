#include "frontends/window_keys.h"

#include <array>
#include <optional>
#include <span>

#include "frontends/pc_charset.h"

namespace {

struct ScanKey {
    SDL_Scancode scancode;
    uint8_t pcScanCode;
};

// Keys without a character: the program gets 0, then the PC scan code.
constexpr std::array kKeysWithoutCharacter{
    ScanKey{SDL_SCANCODE_HOME, 71},   ScanKey{SDL_SCANCODE_UP, 72},     ScanKey{SDL_SCANCODE_PAGEUP, 73},
    ScanKey{SDL_SCANCODE_LEFT, 75},   ScanKey{SDL_SCANCODE_RIGHT, 77},  ScanKey{SDL_SCANCODE_END, 79},
    ScanKey{SDL_SCANCODE_DOWN, 80},   ScanKey{SDL_SCANCODE_PAGEDOWN, 81}, ScanKey{SDL_SCANCODE_INSERT, 82},
    ScanKey{SDL_SCANCODE_DELETE, 83}, ScanKey{SDL_SCANCODE_F1, 59},     ScanKey{SDL_SCANCODE_F2, 60},
    ScanKey{SDL_SCANCODE_F3, 61},     ScanKey{SDL_SCANCODE_F4, 62},     ScanKey{SDL_SCANCODE_F5, 63},
    ScanKey{SDL_SCANCODE_F6, 64},     ScanKey{SDL_SCANCODE_F7, 65},     ScanKey{SDL_SCANCODE_F8, 66},
    ScanKey{SDL_SCANCODE_F9, 67},     ScanKey{SDL_SCANCODE_F10, 68},
};

// The numeric keypad without NumLock: the navigation keys printed on it. With NumLock it types digits,
// which arrive as text.
constexpr std::array kKeypadNavigation{
    ScanKey{SDL_SCANCODE_KP_7, 71}, ScanKey{SDL_SCANCODE_KP_8, 72}, ScanKey{SDL_SCANCODE_KP_9, 73},
    ScanKey{SDL_SCANCODE_KP_4, 75}, ScanKey{SDL_SCANCODE_KP_6, 77}, ScanKey{SDL_SCANCODE_KP_1, 79},
    ScanKey{SDL_SCANCODE_KP_2, 80}, ScanKey{SDL_SCANCODE_KP_3, 81}, ScanKey{SDL_SCANCODE_KP_0, 82},
    ScanKey{SDL_SCANCODE_KP_PERIOD, 83},
};

// PC scan codes of the letters A to Z, for Ctrl+letter.
constexpr std::array<uint8_t, 26> kLetterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

constexpr uint8_t kEnterScan = 0x1C;
constexpr uint8_t kEscapeScan = 0x01;
constexpr uint8_t kBackspaceScan = 0x0E;
constexpr uint8_t kTabScan = 0x0F;

WindowKey Type(uint8_t character, uint8_t scanCode)
{
    return {WindowKeyAction::Type, {character, scanCode}};
}

std::optional<uint8_t> FindScanCode(std::span<const ScanKey> table, SDL_Scancode scancode)
{
    for (const auto& entry : table) {
        if (entry.scancode == scancode)
            return entry.pcScanCode;
    }
    return std::nullopt;
}

// Shift turns the keypad's NumLock around, as on a PC.
bool KeypadTypesDigits(uint16_t modifiers)
{
    return ((modifiers & KMOD_NUM) != 0) != ((modifiers & KMOD_SHIFT) != 0);
}

// Ctrl+letter gives codes 1 to 26 (not with Alt: AltGr arrives as Ctrl+Alt on some systems).
std::optional<WindowKey> ControlLetter(const SDL_Keysym& key)
{
    bool ctrlOnly = (key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0;
    if (!ctrlOnly || key.sym < SDLK_a || key.sym > SDLK_z)
        return std::nullopt;
    int letter = key.sym - SDLK_a;
    return Type(static_cast<uint8_t>(letter + 1), kLetterScanCodes[letter]);
}

std::optional<WindowKey> ControlCodeKey(const SDL_Keysym& key)
{
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        if ((key.mod & KMOD_ALT) != 0)
            return WindowKey{WindowKeyAction::ToggleFullscreen};
        return Type(ctrl ? 10 : 13, kEnterScan);
    case SDL_SCANCODE_ESCAPE:
        return Type(27, kEscapeScan);
    case SDL_SCANCODE_BACKSPACE:
        return Type(ctrl ? 127 : 8, kBackspaceScan);
    case SDL_SCANCODE_TAB:
        return (key.mod & KMOD_SHIFT) != 0 ? Type(0, kTabScan) : Type(9, kTabScan);
    default:
        return ControlLetter(key);
    }
}

}  // namespace

WindowKey MapKeyDown(const SDL_Keysym& key)
{
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    if (key.scancode == SDL_SCANCODE_PRINTSCREEN)
        return {WindowKeyAction::Screenshot};
    if (ctrl && (key.scancode == SDL_SCANCODE_PAUSE || key.scancode == SDL_SCANCODE_SCROLLLOCK))
        return {WindowKeyAction::CtrlBreak};
    if (auto control = ControlCodeKey(key))
        return *control;
    if (auto scan = FindScanCode(kKeysWithoutCharacter, key.scancode))
        return Type(0, *scan);
    if (auto scan = FindScanCode(kKeypadNavigation, key.scancode); scan && !KeypadTypesDigits(key.mod))
        return Type(0, *scan);
    return {};
}

std::vector<KeyEntry> MapTextInput(std::string_view utf8)
{
    std::vector<KeyEntry> keys;
    for (size_t index = 0; index < utf8.size();) {
        auto character = DecodeUtf8Character(utf8, index);
        if (!character)
            continue;
        auto code = UnicodeToPcChar(*character);
        if (code && *code >= 32)
            keys.push_back({*code, 0});
    }
    return keys;
}
