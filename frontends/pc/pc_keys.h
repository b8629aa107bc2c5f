#pragma once

// The codes a PC keyboard puts in its type-ahead buffer, as the keyboard firmware's standard read
// returns them: a character and its scan code, or 0 and the scan code for keys without a character.
// Every front-end names its keys with PcKey and its modifiers with PcModifiers and asks here; the key
// scripts use the same names.

#include <optional>
#include <string_view>

#include "machine/machine.h"

// The keys of a PC keyboard that the front-ends pass on. Letters are named by what they type, the
// other keys by their place (Digit1 is the key that types 1 and, with Shift, !).
enum class PcKey : uint8_t {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home, End, PageUp, PageDown, Up, Down, Left, Right, Insert, Delete,
    Enter, Escape, Backspace, Tab, Space, Minus, Equals,
    // clang-format on
};
inline constexpr int kPcKeyCount = static_cast<int>(PcKey::Equals) + 1;

struct PcModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const PcModifiers&, const PcModifiers&) = default;
};

inline constexpr PcModifiers kNoModifiers{};
inline constexpr PcModifiers kShift{.shift = true};
inline constexpr PcModifiers kCtrl{.ctrl = true};
inline constexpr PcModifiers kAlt{.alt = true};

// The letter key that types the letter, in either case.
constexpr std::optional<PcKey> PcLetterKey(char32_t letter)
{
    if (letter >= 'a' && letter <= 'z')
        return static_cast<PcKey>(static_cast<int>(PcKey::A) + static_cast<int>(letter - 'a'));
    if (letter >= 'A' && letter <= 'Z')
        return static_cast<PcKey>(static_cast<int>(PcKey::A) + static_cast<int>(letter - 'A'));
    return std::nullopt;
}

// The keys that type a character: without Ctrl or Alt a front-end types the character its keyboard
// layout gives for them, not the PC table's.
constexpr bool PcKeyTypesText(PcKey key)
{
    return key <= PcKey::Digit9 || key == PcKey::Space || key == PcKey::Minus || key == PcKey::Equals;
}

// What the standard read returns for the key with these modifiers held. With several, Alt counts
// before Ctrl and Ctrl before Shift, as the firmware tests them. Nothing where the standard read
// returns nothing: the combinations only the extended read reports (F11 and F12, Alt with the
// navigation keys, Ctrl+Up, Alt+Enter and the like) and those without any code (Ctrl+1).
std::optional<KeyEntry> PcKeyEntry(PcKey key, PcModifiers modifiers);

// The key's name in key scripts: "A", "0", "F1", "Home", "PgUp", "Esc", "Minus"...
std::string_view PcKeyName(PcKey key);
std::optional<PcKey> PcKeyNamed(std::string_view name);
