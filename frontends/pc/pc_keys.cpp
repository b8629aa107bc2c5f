#include "frontends/pc/pc_keys.h"

#include <array>

namespace {

using Code = std::optional<KeyEntry>;

// One key's four columns of the firmware's table.
struct KeyCodes {
    std::string_view name;
    Code plain;
    Code shift;
    Code ctrl;
    Code alt;
};

constexpr Code None = std::nullopt;

constexpr KeyEntry NoCharacter(int scanCode) { return {0, static_cast<uint8_t>(scanCode)}; }

constexpr std::array<uint8_t, 26> kLetterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Ctrl+letter gives the codes 1 to 26.
constexpr KeyCodes LetterCodes(int letter)
{
    constexpr std::array<std::string_view, 26> kNames{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                      "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    uint8_t scan = kLetterScanCodes[letter];
    return {kNames[letter], KeyEntry{static_cast<uint8_t>('a' + letter), scan},
            KeyEntry{static_cast<uint8_t>('A' + letter), scan}, KeyEntry{static_cast<uint8_t>(1 + letter), scan},
            NoCharacter(scan)};
}

// The digit row: scan codes 2 (the 1) to 11 (the 0); Alt gives 120 (Alt+1) to 129 (Alt+0). Of the
// Ctrl combinations only Ctrl+2 (a zero character) and Ctrl+6 (code 30) have a code.
constexpr KeyCodes DigitCodes(int digit)
{
    constexpr std::array<std::string_view, 10> kNames{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    constexpr std::string_view kShifted = ")!@#$%^&*(";
    int place = digit == 0 ? 10 : digit;
    auto scan = static_cast<uint8_t>(1 + place);
    Code ctrl = digit == 2 ? Code{NoCharacter(scan)} : digit == 6 ? Code{KeyEntry{30, scan}} : None;
    return {kNames[digit], KeyEntry{static_cast<uint8_t>('0' + digit), scan},
            KeyEntry{static_cast<uint8_t>(kShifted[digit]), scan}, ctrl, NoCharacter(119 + place)};
}

// F1 to F10: 59 to 68, with Shift 84 to 93, with Ctrl 94 to 103, with Alt 104 to 113. F11 and F12
// exist only for the extended read.
constexpr KeyCodes FunctionKeyCodes(int number)
{
    constexpr std::array<std::string_view, 12> kNames{"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                      "F7", "F8", "F9", "F10", "F11", "F12"};
    if (number > 10)
        return {kNames[number - 1], None, None, None, None};
    int offset = number - 1;
    return {kNames[number - 1], NoCharacter(59 + offset), NoCharacter(84 + offset), NoCharacter(94 + offset),
            NoCharacter(104 + offset)};
}

// The rest, from Home on in PcKey's order. Shift leaves the navigation keys as they are; Alt gives
// them, and Ctrl gives Up, Down, Insert and Delete, only to the extended read.
constexpr std::array kOtherKeys{
    KeyCodes{"Home", kHome, kHome, NoCharacter(119), None},
    KeyCodes{"End", NoCharacter(79), NoCharacter(79), NoCharacter(117), None},
    KeyCodes{"PgUp", NoCharacter(73), NoCharacter(73), NoCharacter(132), None},
    KeyCodes{"PgDn", NoCharacter(81), NoCharacter(81), NoCharacter(118), None},
    KeyCodes{"Up", NoCharacter(72), NoCharacter(72), None, None},
    KeyCodes{"Down", NoCharacter(80), NoCharacter(80), None, None},
    KeyCodes{"Left", NoCharacter(75), NoCharacter(75), NoCharacter(115), None},
    KeyCodes{"Right", NoCharacter(77), NoCharacter(77), NoCharacter(116), None},
    KeyCodes{"Ins", NoCharacter(82), NoCharacter(82), None, None},
    KeyCodes{"Del", NoCharacter(83), NoCharacter(83), None, None},
    KeyCodes{"Enter", kEnter, kEnter, KeyEntry{kLineFeed, kEnter.scanCode}, None},
    KeyCodes{"Esc", kEscape, kEscape, kEscape, None},
    KeyCodes{"Backspace", KeyEntry{8, 0x0E}, KeyEntry{8, 0x0E}, KeyEntry{127, 0x0E}, None},
    KeyCodes{"Tab", kTab, NoCharacter(kTab.scanCode), None, None},
    KeyCodes{"Space", KeyEntry{' ', 0x39}, KeyEntry{' ', 0x39}, KeyEntry{' ', 0x39}, KeyEntry{' ', 0x39}},
    KeyCodes{"Minus", KeyEntry{'-', 0x0C}, KeyEntry{'_', 0x0C}, KeyEntry{31, 0x0C}, NoCharacter(130)},
    KeyCodes{"Equals", KeyEntry{'=', 0x0D}, KeyEntry{'+', 0x0D}, None, NoCharacter(131)},
};
static_assert(static_cast<int>(PcKey::Home) + kOtherKeys.size() == kPcKeyCount);

constexpr KeyCodes CodesOf(PcKey key)
{
    int index = static_cast<int>(key);
    if (key <= PcKey::Z)
        return LetterCodes(index);
    if (key <= PcKey::Digit9)
        return DigitCodes(index - static_cast<int>(PcKey::Digit0));
    if (key <= PcKey::F12)
        return FunctionKeyCodes(index - static_cast<int>(PcKey::F1) + 1);
    return kOtherKeys[index - static_cast<int>(PcKey::Home)];
}

}  // namespace

std::optional<KeyEntry> PcKeyEntry(PcKey key, PcModifiers modifiers)
{
    KeyCodes codes = CodesOf(key);
    if (modifiers.alt)
        return codes.alt;
    if (modifiers.ctrl)
        return codes.ctrl;
    if (modifiers.shift)
        return codes.shift;
    return codes.plain;
}

std::string_view PcKeyName(PcKey key) { return CodesOf(key).name; }

std::optional<PcKey> PcKeyNamed(std::string_view name)
{
    for (int index = 0; index < kPcKeyCount; ++index) {
        auto key = static_cast<PcKey>(index);
        if (PcKeyName(key) == name)
            return key;
    }
    return std::nullopt;
}
