/*
 * Checks PcKeyEntry, which turns a key and its held modifiers into the character and scan code a
 * program reads, against a table of expected entries. One test walks that table, where
 * std::nullopt marks a combination without a code. The other takes every key through PcKeyName and
 * back through PcKeyNamed, then tries names that must not match.
 */
#include "frontends/pc/pc_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PcKeyCase {
    PcKey key;
    PcModifiers held;
    // Empty when the press gives no entry at all, which differs from an entry whose character is
    // 0.
    std::optional<KeyEntry> entry;
};

// Labels a failing case with its modifiers and key, such as "Ctrl+Shift" cases reading
// "Shift+Ctrl+" before the key's name.
std::string Describe(const PcKeyCase& c)
{
    return std::string(c.held.shift ? "Shift+" : "") + (c.held.ctrl ? "Ctrl+" : "") + (c.held.alt ? "Alt+" : "") +
        std::string(PcKeyName(c.key));
}

constexpr PcModifiers kCtrlShift{.shift = true, .ctrl = true};
constexpr PcModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr std::optional<KeyEntry> kNothing = std::nullopt;

// An entry with character 0, for presses that are told apart by scan code alone, such as F1 or Alt
// with a letter.
constexpr KeyEntry Scan(uint8_t scanCode) { return {0, scanCode}; }

// The standard read's codes, column by column of the firmware's table.
const PcKeyCase kCases[] = {
    {PcKey::A, kNoModifiers, KeyEntry{'a', 0x1E}},
    {PcKey::A, kShift, KeyEntry{'A', 0x1E}},
    {PcKey::A, kCtrl, KeyEntry{1, 0x1E}},
    {PcKey::A, kAlt, Scan(0x1E)},
    {PcKey::Z, kCtrl, KeyEntry{26, 0x2C}},
    {PcKey::X, kAlt, Scan(0x2D)},
    {PcKey::Digit1, kNoModifiers, KeyEntry{'1', 2}},
    {PcKey::Digit1, kShift, KeyEntry{'!', 2}},
    {PcKey::Digit1, kCtrl, kNothing},
    {PcKey::Digit1, kAlt, Scan(120)},
    {PcKey::Digit9, kAlt, Scan(128)},
    {PcKey::Digit0, kNoModifiers, KeyEntry{'0', 11}},
    {PcKey::Digit0, kShift, KeyEntry{')', 11}},
    {PcKey::Digit0, kAlt, Scan(129)},
    {PcKey::Digit2, kCtrl, Scan(3)},
    {PcKey::Digit6, kCtrl, KeyEntry{30, 7}},
    {PcKey::Digit8, kShift, KeyEntry{'*', 9}},
    {PcKey::F1, kNoModifiers, Scan(59)},
    {PcKey::F1, kShift, Scan(84)},
    {PcKey::F1, kCtrl, Scan(94)},
    {PcKey::F1, kAlt, Scan(104)},
    {PcKey::F10, kNoModifiers, Scan(68)},
    {PcKey::F10, kShift, Scan(93)},
    {PcKey::F10, kCtrl, Scan(103)},
    {PcKey::F10, kAlt, Scan(113)},
    {PcKey::F11, kNoModifiers, kNothing},
    {PcKey::F12, kShift, kNothing},
    {PcKey::Home, kNoModifiers, Scan(71)},
    {PcKey::Home, kShift, Scan(71)},
    {PcKey::Home, kCtrl, Scan(119)},
    {PcKey::Home, kAlt, kNothing},
    {PcKey::End, kCtrl, Scan(117)},
    {PcKey::PageUp, kCtrl, Scan(132)},
    {PcKey::PageDown, kCtrl, Scan(118)},
    {PcKey::Left, kCtrl, Scan(115)},
    {PcKey::Right, kCtrl, Scan(116)},
    {PcKey::Right, kAlt, kNothing},
    {PcKey::Up, kNoModifiers, Scan(72)},
    {PcKey::Up, kCtrl, kNothing},
    {PcKey::Down, kShift, Scan(80)},
    {PcKey::Insert, kNoModifiers, Scan(82)},
    {PcKey::Delete, kCtrl, kNothing},
    {PcKey::Enter, kNoModifiers, KeyEntry{13, 0x1C}},
    {PcKey::Enter, kCtrl, KeyEntry{10, 0x1C}},
    {PcKey::Enter, kAlt, kNothing},
    {PcKey::Escape, kShift, KeyEntry{27, 1}},
    {PcKey::Escape, kAlt, kNothing},
    {PcKey::Backspace, kNoModifiers, KeyEntry{8, 0x0E}},
    {PcKey::Backspace, kCtrl, KeyEntry{127, 0x0E}},
    {PcKey::Tab, kNoModifiers, KeyEntry{9, 0x0F}},
    {PcKey::Tab, kShift, Scan(0x0F)},
    {PcKey::Tab, kCtrl, kNothing},
    {PcKey::Space, kAlt, KeyEntry{' ', 0x39}},
    {PcKey::Minus, kShift, KeyEntry{'_', 0x0C}},
    {PcKey::Minus, kCtrl, KeyEntry{31, 0x0C}},
    {PcKey::Minus, kAlt, Scan(130)},
    {PcKey::Equals, kShift, KeyEntry{'+', 0x0D}},
    {PcKey::Equals, kAlt, Scan(131)},
    // Several held: Alt counts before Ctrl, Ctrl before Shift.
    {PcKey::F1, kCtrlShift, Scan(94)},
    {PcKey::F1, kCtrlAlt, Scan(104)},
    {PcKey::C, kCtrlShift, KeyEntry{3, 0x2E}},
};

// The table samples the ends of regular runs. Ctrl with a letter gives its place in the alphabet:
// A is 1, C is 3, Z is 26. F1 to F10 run from 59 to 68 plain, 84 to 93 with Shift, 94 to 103 with
// Ctrl and 104 to 113 with Alt.
TEST(PcKeys, TheStandardReadGivesTheFirmwaresCodes)
{
    for (const auto& c : kCases)
        EXPECT_EQ(PcKeyEntry(c.key, c.held), c.entry) << Describe(c);
}

TEST(PcKeys, EveryKeyIsFoundByItsName)
{
    // The cast needs the PcKey values to run from 0 to kPcKeyCount - 1 without gaps. The round
    // trip also finds two keys sharing a name, since a name can lead back to just one of them.
    for (int index = 0; index < kPcKeyCount; ++index) {
        auto key = static_cast<PcKey>(index);
        EXPECT_EQ(PcKeyNamed(PcKeyName(key)), key) << PcKeyName(key);
    }
    // Names match by exact case, and an empty name is no key.
    EXPECT_EQ(PcKeyNamed("PgUp"), PcKey::PageUp);
    EXPECT_EQ(PcKeyNamed("pgup"), std::nullopt);
    EXPECT_EQ(PcKeyNamed(""), std::nullopt);
}

}  // namespace
