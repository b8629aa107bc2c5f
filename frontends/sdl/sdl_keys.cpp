#include "frontends/sdl/sdl_keys.h"

#include <array>
#include <optional>
#include <span>

#include "frontends/shared/pc_charset.h"
#include "frontends/shared/pc_keys.h"

namespace {

struct PlacedKey {
    SDL_Scancode scancode;
    PcKey key;
};

// Keys found by their place on the keyboard. Letters are found by what they type instead, so that
// Ctrl+Z is where the layout has the Z.
constexpr std::array kKeysByPlace{
    PlacedKey{SDL_SCANCODE_1, PcKey::Digit1},      PlacedKey{SDL_SCANCODE_2, PcKey::Digit2},
    PlacedKey{SDL_SCANCODE_3, PcKey::Digit3},      PlacedKey{SDL_SCANCODE_4, PcKey::Digit4},
    PlacedKey{SDL_SCANCODE_5, PcKey::Digit5},      PlacedKey{SDL_SCANCODE_6, PcKey::Digit6},
    PlacedKey{SDL_SCANCODE_7, PcKey::Digit7},      PlacedKey{SDL_SCANCODE_8, PcKey::Digit8},
    PlacedKey{SDL_SCANCODE_9, PcKey::Digit9},      PlacedKey{SDL_SCANCODE_0, PcKey::Digit0},
    PlacedKey{SDL_SCANCODE_F1, PcKey::F1},         PlacedKey{SDL_SCANCODE_F2, PcKey::F2},
    PlacedKey{SDL_SCANCODE_F3, PcKey::F3},         PlacedKey{SDL_SCANCODE_F4, PcKey::F4},
    PlacedKey{SDL_SCANCODE_F5, PcKey::F5},         PlacedKey{SDL_SCANCODE_F6, PcKey::F6},
    PlacedKey{SDL_SCANCODE_F7, PcKey::F7},         PlacedKey{SDL_SCANCODE_F8, PcKey::F8},
    PlacedKey{SDL_SCANCODE_F9, PcKey::F9},         PlacedKey{SDL_SCANCODE_F10, PcKey::F10},
    PlacedKey{SDL_SCANCODE_F11, PcKey::F11},       PlacedKey{SDL_SCANCODE_F12, PcKey::F12},
    PlacedKey{SDL_SCANCODE_HOME, PcKey::Home},     PlacedKey{SDL_SCANCODE_END, PcKey::End},
    PlacedKey{SDL_SCANCODE_PAGEUP, PcKey::PageUp}, PlacedKey{SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    PlacedKey{SDL_SCANCODE_UP, PcKey::Up},         PlacedKey{SDL_SCANCODE_DOWN, PcKey::Down},
    PlacedKey{SDL_SCANCODE_LEFT, PcKey::Left},     PlacedKey{SDL_SCANCODE_RIGHT, PcKey::Right},
    PlacedKey{SDL_SCANCODE_INSERT, PcKey::Insert}, PlacedKey{SDL_SCANCODE_DELETE, PcKey::Delete},
    PlacedKey{SDL_SCANCODE_RETURN, PcKey::Enter},  PlacedKey{SDL_SCANCODE_KP_ENTER, PcKey::Enter},
    PlacedKey{SDL_SCANCODE_ESCAPE, PcKey::Escape}, PlacedKey{SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    PlacedKey{SDL_SCANCODE_TAB, PcKey::Tab},       PlacedKey{SDL_SCANCODE_SPACE, PcKey::Space},
    PlacedKey{SDL_SCANCODE_MINUS, PcKey::Minus},   PlacedKey{SDL_SCANCODE_EQUALS, PcKey::Equals},
};

// The numeric keypad without NumLock: the navigation keys printed on it. With NumLock it types digits,
// which arrive as text.
constexpr std::array kKeypadNavigation{
    PlacedKey{SDL_SCANCODE_KP_7, PcKey::Home},   PlacedKey{SDL_SCANCODE_KP_8, PcKey::Up},
    PlacedKey{SDL_SCANCODE_KP_9, PcKey::PageUp}, PlacedKey{SDL_SCANCODE_KP_4, PcKey::Left},
    PlacedKey{SDL_SCANCODE_KP_6, PcKey::Right},  PlacedKey{SDL_SCANCODE_KP_1, PcKey::End},
    PlacedKey{SDL_SCANCODE_KP_2, PcKey::Down},   PlacedKey{SDL_SCANCODE_KP_3, PcKey::PageDown},
    PlacedKey{SDL_SCANCODE_KP_0, PcKey::Insert}, PlacedKey{SDL_SCANCODE_KP_PERIOD, PcKey::Delete},
};

std::optional<PcKey> FindKey(std::span<const PlacedKey> table, SDL_Scancode scancode)
{
    for (const auto& entry : table) {
        if (entry.scancode == scancode)
            return entry.key;
    }
    return std::nullopt;
}

// Shift turns the keypad's NumLock around, as on a PC.
bool KeypadTypesDigits(uint16_t modifiers) { return ((modifiers & KMOD_NUM) != 0) != ((modifiers & KMOD_SHIFT) != 0); }

std::optional<PcKey> PcKeyOf(const SDL_Keysym& key)
{
    // SDL names a letter key by the lower-case letter it types.
    if (auto letter = PcLetterKey(static_cast<char32_t>(key.sym)))
        return letter;
    if (auto placed = FindKey(kKeysByPlace, key.scancode))
        return placed;
    if (auto navigation = FindKey(kKeypadNavigation, key.scancode); navigation && !KeypadTypesDigits(key.mod))
        return navigation;
    return std::nullopt;
}

}  // namespace

WindowKey MapKeyDown(const SDL_Keysym& key)
{
    PcModifiers held{
        .shift = (key.mod & KMOD_SHIFT) != 0, .ctrl = (key.mod & KMOD_CTRL) != 0, .alt = (key.mod & KMOD_ALT) != 0};
    if (key.scancode == SDL_SCANCODE_PRINTSCREEN)
        return {WindowKeyAction::Screenshot};
    if (key.scancode == SDL_SCANCODE_F12)
        return {WindowKeyAction::Movie};
    if (held.ctrl && (key.scancode == SDL_SCANCODE_PAUSE || key.scancode == SDL_SCANCODE_SCROLLLOCK))
        return {WindowKeyAction::CtrlBreak};
    auto pcKey = PcKeyOf(key);
    if (!pcKey)
        return {};
    if (*pcKey == PcKey::Enter && held.alt)
        return {WindowKeyAction::ToggleFullscreen};
    bool replacesText = PcKeyTypesText(*pcKey);
    // Ctrl and Alt together are AltGr on some systems: the character it types comes as text.
    if (replacesText && held.ctrl == held.alt)
        return {};
    auto entry = PcKeyEntry(*pcKey, held);
    if (!entry)
        return {.replacesText = replacesText};
    return {WindowKeyAction::Type, *entry, replacesText};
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
