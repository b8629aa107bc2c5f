/*
 * Turns SDL key presses and typed text into the emulated PC's keys. A key press goes through
 * MapKeyDown, which first picks out the window's own keys and passes the rest through SdlKeyPress
 * to the shared PC mapping. Text takes a separate path through MapTextInput, which yields one
 * entry for each character it keeps. No state is held between calls: held modifiers and NumLock
 * are read from the event itself.
 */
#include "frontends/sdl/sdl_keys.h"

#include <array>
#include <optional>
#include <span>

#include "frontends/pc/pc_charset.h"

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

// The keypad key's digit or decimal point, which KeypadNavigationKey turns into the navigation key
// printed with it.
std::optional<char> KeypadPrinted(SDL_Scancode scancode)
{
    // SDL numbers keypad 1 to 9 consecutively, so the offset gives the digit: SDL_SCANCODE_KP_7 is
    // 6 past SDL_SCANCODE_KP_1, and '1' + 6 is '7'. Zero comes after 9 in that numbering and needs
    // its own test.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return static_cast<char>('1' + (scancode - SDL_SCANCODE_KP_1));
    if (scancode == SDL_SCANCODE_KP_0)
        return '0';
    if (scancode == SDL_SCANCODE_KP_PERIOD)
        return '.';
    return std::nullopt;
}

// The first matching row wins, so a second row for the same scancode would never be reached;
// several scancodes may share one PcKey, as the two Enter keys do.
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
    // Letters must be tried first: where a layout puts a letter on one of the table's places, the
    // press counts as that letter.
    if (auto placed = FindKey(kKeysByPlace, key.scancode))
        return placed;
    // With NumLock the keypad types digits, which arrive as text.
    if (auto printed = KeypadPrinted(key.scancode); printed && !KeypadTypesDigits(key.mod))
        return KeypadNavigationKey(*printed);
    // Modifiers end here too, as do keypad digits while NumLock is in force.
    return std::nullopt;
}

bool IsModifierKey(SDL_Keycode key)
{
    return key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LCTRL || key == SDLK_RCTRL || key == SDLK_LALT ||
        key == SDLK_RALT || key == SDLK_LGUI || key == SDLK_RGUI || key == SDLK_MODE;
}

}  // namespace

KeyPress SdlKeyPress(const SDL_Keysym& key)
{
    // Each KMOD mask covers the left and right key, so either one counts as held. Pause and Scroll
    // Lock have no row in the table: they leave key empty and are reported by breakKey alone,
    // whether or not Ctrl is down.
    return {.key = PcKeyOf(key),
            .held = {.shift = (key.mod & KMOD_SHIFT) != 0,
                     .ctrl = (key.mod & KMOD_CTRL) != 0,
                     .alt = (key.mod & KMOD_ALT) != 0},
            .breakKey = key.scancode == SDL_SCANCODE_PAUSE || key.scancode == SDL_SCANCODE_SCROLLLOCK};
}

WindowKey MapKeyDown(const SDL_Keysym& key)
{
    // These three tests come before the mapping and ignore modifiers, so Shift+F11 also changes
    // the pace. The table's F11 and F12 rows matter only to direct callers of SdlKeyPress.
    if (key.scancode == SDL_SCANCODE_PRINTSCREEN)
        return {.job = WindowKeyJob::Screenshot};
    if (key.scancode == SDL_SCANCODE_F12)
        return {.job = WindowKeyJob::Movie};
    if (key.scancode == SDL_SCANCODE_F11)
        return {.job = WindowKeyJob::NextPace};
    WindowKey mapped = WindowKeyOf(MapKeyPress(SdlKeyPress(key)));
    // Judged by the key pressed, not by the modifiers held: Ctrl pressed by itself sets it, the A
    // of Ctrl+A does not.
    mapped.modifierAlone = IsModifierKey(key.sym);
    return mapped;
}

std::vector<KeyEntry> MapTextInput(std::string_view utf8)
{
    std::vector<KeyEntry> keys;
    // The loop has no step of its own: it relies on DecodeUtf8Character to move index on, even
    // when it returns nothing, or the loop would not end.
    for (size_t index = 0; index < utf8.size();) {
        auto character = DecodeUtf8Character(utf8, index);
        if (!character)
            continue;
        auto code = UnicodeToPcChar(*character);
        // Codes below 32 are control characters, such as Tab's 9; those keys come through
        // MapKeyDown, so taking them here as well could enter them twice.
        if (code && *code >= 32)
            keys.push_back({*code, 0});
    }
    return keys;
}
