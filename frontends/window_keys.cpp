/*
 * Turns SDL key presses and text input into what the PC keyboard would hand the program, a
 * character with a scan code, or into an action for the window itself. MapKeyDown tries its cases
 * in turn and the first match wins. A key that matches none yields an empty WindowKey, and its
 * character, if it has one, comes through MapTextInput instead. Nothing is kept between calls, so
 * each result rests on the event's own key and modifiers.
 */
#include "frontends/window_keys.h"

#include <array>
#include <optional>
#include <span>

#include "frontends/pc_charset.h"
#include "frontends/pc_keys.h"

namespace {

struct ScanKey {
    SDL_Scancode scancode;
    uint8_t pcScanCode;
};

// Keys without a character (and F1 to F10): the program gets 0, then the PC scan code.
constexpr std::array kKeysWithoutCharacter{
    ScanKey{SDL_SCANCODE_HOME, kScanHome},     ScanKey{SDL_SCANCODE_UP, kScanUp},
    ScanKey{SDL_SCANCODE_PAGEUP, kScanPageUp}, ScanKey{SDL_SCANCODE_LEFT, kScanLeft},
    ScanKey{SDL_SCANCODE_RIGHT, kScanRight},   ScanKey{SDL_SCANCODE_END, kScanEnd},
    ScanKey{SDL_SCANCODE_DOWN, kScanDown},     ScanKey{SDL_SCANCODE_PAGEDOWN, kScanPageDown},
    ScanKey{SDL_SCANCODE_INSERT, kScanInsert}, ScanKey{SDL_SCANCODE_DELETE, kScanDelete},
};

// The numeric keypad without NumLock: the navigation keys printed on it. With NumLock it types digits,
// which arrive as text.
constexpr std::array kKeypadNavigation{
    ScanKey{SDL_SCANCODE_KP_7, kScanHome},   ScanKey{SDL_SCANCODE_KP_8, kScanUp},
    ScanKey{SDL_SCANCODE_KP_9, kScanPageUp}, ScanKey{SDL_SCANCODE_KP_4, kScanLeft},
    ScanKey{SDL_SCANCODE_KP_6, kScanRight},  ScanKey{SDL_SCANCODE_KP_1, kScanEnd},
    ScanKey{SDL_SCANCODE_KP_2, kScanDown},   ScanKey{SDL_SCANCODE_KP_3, kScanPageDown},
    ScanKey{SDL_SCANCODE_KP_0, kScanInsert}, ScanKey{SDL_SCANCODE_KP_PERIOD, kScanDelete},
};

WindowKey Type(uint8_t character, uint8_t scanCode) { return {WindowKeyAction::Type, {character, scanCode}}; }

std::optional<uint8_t> FindScanCode(std::span<const ScanKey> table, SDL_Scancode scancode)
{
    for (const auto& entry : table) {
        if (entry.scancode == scancode)
            return entry.pcScanCode;
    }
    return std::nullopt;
}

// Shift turns the keypad's NumLock around, as on a PC.
bool KeypadTypesDigits(uint16_t modifiers) { return ((modifiers & KMOD_NUM) != 0) != ((modifiers & KMOD_SHIFT) != 0); }

// Ctrl+letter gives codes 1 to 26 (not with Alt: AltGr arrives as Ctrl+Alt on some systems).
std::optional<WindowKey> ControlLetter(const SDL_Keysym& key)
{
    bool ctrlOnly = (key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0;
    // The letter is taken from sym, which follows the keyboard layout, while the other keys go by
    // scancode, their place on the keyboard. Ctrl+C passes 2 to PcCtrlLetter, counting from a as
    // 0.
    if (!ctrlOnly || key.sym < SDLK_a || key.sym > SDLK_z)
        return std::nullopt;
    return WindowKey{WindowKeyAction::Type, PcCtrlLetter(key.sym - SDLK_a)};
}

std::optional<WindowKey> ControlCodeKey(const SDL_Keysym& key)
{
    bool ctrl = (key.mod & KMOD_CTRL) != 0;
    switch (key.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        // Alt is tested before Ctrl, so Ctrl+Alt+Enter also toggles full screen and types nothing.
        if ((key.mod & KMOD_ALT) != 0)
            return WindowKey{WindowKeyAction::ToggleFullscreen};
        return Type(ctrl ? 10 : kPcEnter.character, kPcEnter.scanCode);
    case SDL_SCANCODE_ESCAPE:
        return WindowKey{WindowKeyAction::Type, kPcEscape};
    case SDL_SCANCODE_BACKSPACE:
        return Type(ctrl ? 127 : kPcBackspace.character, kPcBackspace.scanCode);
    case SDL_SCANCODE_TAB:
        // Shift+Tab has no character: the program gets 0, then Tab's scan code, which tells it
        // from plain Tab.
        return Type((key.mod & KMOD_SHIFT) != 0 ? 0 : kPcTab.character, kPcTab.scanCode);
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
    // This relies on both sets of codes running in sequence: F3 is kScanF1 + 2. F11 and F12 lie
    // outside the range and type nothing.
    if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F10)
        return Type(0, static_cast<uint8_t>(kScanF1 + (key.scancode - SDL_SCANCODE_F1)));
    // With NumLock on, keypad 7 falls through, since its digit comes as text; with Shift held too,
    // it gives Home.
    if (auto scan = FindScanCode(kKeypadNavigation, key.scancode); scan && !KeypadTypesDigits(key.mod))
        return Type(0, *scan);
    return {};
}

std::vector<KeyEntry> MapTextInput(std::string_view utf8)
{
    std::vector<KeyEntry> keys;
    // The loop header has no step: DecodeUtf8Character must move index on even when it returns
    // nothing, or the continue below would never end.
    for (size_t index = 0; index < utf8.size();) {
        auto character = DecodeUtf8Character(utf8, index);
        if (!character)
            continue;
        auto code = UnicodeToPcChar(*character);
        // Codes below 32 are dropped, as control keys are typed by MapKeyDown.
        if (code && *code >= 32)
            keys.push_back({*code, 0});
    }
    return keys;
}
