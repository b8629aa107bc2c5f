#pragma once

// What a key press does, whichever host it came from. A port names the PC key at the press's place
// (letters by what they type, the keypad through KeypadNavigationKey) and the modifiers held, and says
// whether it is Pause or Scroll Lock; what that makes (the PC's code, Ctrl-Break, full screen, or the
// character the host's keyboard layout types) is decided here alike for every port.

#include <cstdint>
#include <optional>

#include "frontends/pc/pc_keys.h"
#include "machine/machine.h"

enum class KeyPressAction : uint8_t {
    None,  // nothing the program or the session takes
    Type,  // the PC's code, in entry
    // The character the host's layout types for the key (its text input, or the key's character).
    TypeLayoutCharacter,
    CtrlBreak,
    ToggleFullscreen,
};

struct KeyPress {
    std::optional<PcKey> key;
    PcModifiers held;
    bool breakKey = false;  // Pause or Scroll Lock (with Ctrl, the PC's Ctrl-Break)
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

struct MappedKeyPress {
    KeyPressAction action = KeyPressAction::None;
    KeyEntry entry{};
    // A key that types a character, pressed with Ctrl or Alt: its code takes the character's place.
    bool replacesText = false;
};

MappedKeyPress MapKeyPress(const KeyPress& press);

// The keypad without NumLock: the navigation key printed on the keypad key that types this digit or
// the decimal point ('7' Home, '8' Up, '.' Delete...); nothing for '5'.
std::optional<PcKey> KeypadNavigationKey(char printed);
