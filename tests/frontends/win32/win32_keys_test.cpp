#include "frontends/win32/win32_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "tests/support/key_press.h"

namespace {

struct KeyDownCase {
    const char* name;
    WPARAM virtualKey;
    unsigned scanCode;  // as the PC keyboard sends it; Windows puts it in bits 16 to 23 of lParam
    PcModifiers held;
    std::optional<PcKey> key;
    bool breakKey = false;
};

void PrintTo(const KeyDownCase& c, std::ostream* out) { *out << c.name; }

constexpr PcModifiers kNone{};
constexpr PcModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr std::optional<PcKey> kNoKey = std::nullopt;

LPARAM FlagsOf(unsigned scanCode) { return static_cast<LPARAM>(1 | scanCode << 16); }

class KeyDownTable : public testing::TestWithParam<KeyDownCase> {};

// The window names the PC key and hands on the modifiers; what the PC gives for them is pc_keys' and
// key_mapping's, tested there.
TEST_P(KeyDownTable, NamesThePcKey)
{
    const KeyDownCase& c = GetParam();
    EXPECT_EQ(Win32KeyPress(c.virtualKey, FlagsOf(c.scanCode), c.held), (KeyPress{c.key, c.held, c.breakKey}));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTable,
    testing::Values(
        KeyDownCase{"Enter", VK_RETURN, 0x1C, kNone, PcKey::Enter},
        KeyDownCase{"Escape", VK_ESCAPE, 0x01, kNone, PcKey::Escape},
        KeyDownCase{"Backspace", VK_BACK, 0x0E, kCtrl, PcKey::Backspace},
        KeyDownCase{"ShiftTab", VK_TAB, 0x0F, kShift, PcKey::Tab}, KeyDownCase{"CtrlA", 'A', 0x1E, kCtrl, PcKey::A},
        // The letter follows the layout, not the key's place: Z where a German keyboard has it.
        KeyDownCase{"CtrlZOnAGermanLayout", 'Z', 0x15, kCtrl, PcKey::Z},
        // Digits, Minus and Equals by their place: a French layout's 1 key still types Alt+1's code.
        KeyDownCase{"AltDigit1", '1', 0x02, kAlt, PcKey::Digit1},
        KeyDownCase{"AltDigit1OnAFrenchLayout", VK_OEM_PLUS, 0x02, kAlt, PcKey::Digit1},
        KeyDownCase{"Digit0", '0', 0x0B, kNone, PcKey::Digit0},
        KeyDownCase{"CtrlMinus", VK_OEM_MINUS, 0x0C, kCtrl, PcKey::Minus},
        KeyDownCase{"AltEquals", VK_OEM_PLUS, 0x0D, kAlt, PcKey::Equals},
        KeyDownCase{"Space", VK_SPACE, 0x39, kNone, PcKey::Space}, KeyDownCase{"F1", VK_F1, 0x3B, kNone, PcKey::F1},
        KeyDownCase{"ShiftF10", VK_F10, 0x44, kShift, PcKey::F10},
        KeyDownCase{"Home", VK_HOME, 0x47, kNone, PcKey::Home}, KeyDownCase{"Up", VK_UP, 0x48, kNone, PcKey::Up},
        KeyDownCase{"PgUp", VK_PRIOR, 0x49, kNone, PcKey::PageUp},
        KeyDownCase{"PgDn", VK_NEXT, 0x51, kNone, PcKey::PageDown},
        KeyDownCase{"Ins", VK_INSERT, 0x52, kNone, PcKey::Insert},
        KeyDownCase{"Del", VK_DELETE, 0x53, kNone, PcKey::Delete},
        // With NumLock the keypad types digits, and those come as characters.
        KeyDownCase{"KeypadDigitWithNumLock", VK_NUMPAD8, 0x48, kNone, kNoKey},
        KeyDownCase{"KeypadFiveWithoutNumLock", VK_CLEAR, 0x4C, kNone, kNoKey},
        // AltGr is Ctrl and Alt together on Windows: the key mapping leaves its character to the layout.
        KeyDownCase{"AltGrQ", 'Q', 0x10, kCtrlAlt, PcKey::Q}, KeyDownCase{"Pause", VK_PAUSE, 0x45, kNone, kNoKey, true},
        // Ctrl with Pause (Break) comes as VK_CANCEL.
        KeyDownCase{"CtrlBreak", VK_CANCEL, 0x46, kCtrl, kNoKey, true},
        KeyDownCase{"CtrlScrollLock", VK_SCROLL, 0x46, kCtrl, kNoKey, true},
        KeyDownCase{"Shift", VK_SHIFT, 0x2A, kShift, kNoKey}),
    [](const testing::TestParamInfo<KeyDownCase>& param) { return std::string{param.param.name}; });

// Through the shared mapping: Ctrl+Break is the PC's Ctrl-Break, Alt+Enter full screen.
TEST(Win32Keys, CtrlBreakAndAltEnterAreTheWindowsOwn)
{
    EXPECT_EQ(MapKeyPress(Win32KeyPress(VK_CANCEL, FlagsOf(0x46), kCtrl)).action, KeyPressAction::CtrlBreak);
    EXPECT_EQ(MapKeyPress(Win32KeyPress(VK_RETURN, FlagsOf(0x1C), kAlt)).action, KeyPressAction::ToggleFullscreen);
    EXPECT_EQ(MapKeyPress(Win32KeyPress('Q', FlagsOf(0x10), kCtrlAlt)).action, KeyPressAction::TypeLayoutCharacter);
}

// F11 and F12 are the window's before the mapping sees them (it gives them no code); Alt+Enter and
// Ctrl+Break come from the mapping, a modifier alone says so.
TEST(Win32Keys, WindowKeysAreTheWindowsOwnAndTheRestTheMappings)
{
    EXPECT_EQ(Win32WindowKey(VK_F12, FlagsOf(0x58), kShift).job, WindowKeyJob::Movie);
    EXPECT_EQ(Win32WindowKey(VK_F11, FlagsOf(0x57), kNone).job, WindowKeyJob::NextPace);
    EXPECT_EQ(Win32WindowKey(VK_RETURN, FlagsOf(0x1C), kAlt).job, WindowKeyJob::FullScreen);
    EXPECT_EQ(Win32WindowKey(VK_CANCEL, FlagsOf(0x46), kCtrl).action, WindowKeyAction::CtrlBreak);
    const WindowKey home = Win32WindowKey(VK_HOME, FlagsOf(0x47), kNone);
    EXPECT_EQ(home.action, WindowKeyAction::Type);
    EXPECT_EQ(home.job, std::nullopt);
    EXPECT_EQ(home.key, PcKeyEntry(PcKey::Home, {}));
    EXPECT_FALSE(home.modifierAlone);
    EXPECT_TRUE(Win32WindowKey(VK_SHIFT, FlagsOf(0x2A), kShift).modifierAlone);
    EXPECT_TRUE(Win32WindowKey('A', FlagsOf(0x1E), kCtrl).replacesText);
}

TEST(Win32Keys, CharactersTypeThePcCharacterAndControlCharactersNothing)
{
    EXPECT_EQ(Win32CharacterKey(L'7'), (KeyEntry{'7', 0}));
    EXPECT_EQ(Win32CharacterKey(L'\u00e9'), (KeyEntry{0x82, 0}));  // é in the PC's character set
    EXPECT_EQ(Win32CharacterKey(L'\r'), std::nullopt);             // Enter came as its key press
    EXPECT_EQ(Win32CharacterKey(0x01), std::nullopt);              // Ctrl+A likewise
    EXPECT_EQ(Win32CharacterKey(0xD83D), std::nullopt);            // half of a pair
    EXPECT_EQ(Win32CharacterKey(L'\u20ac'), std::nullopt);         // the euro: not in the set
}

TEST(Win32Keys, ModifiersAloneAreModifiers)
{
    for (WPARAM key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_CAPITAL})
        EXPECT_TRUE(IsModifierKey(key)) << key;
    for (WPARAM key : {WPARAM{'A'}, WPARAM{VK_RETURN}, WPARAM{VK_ESCAPE}})
        EXPECT_FALSE(IsModifierKey(key)) << key;
}

}  // namespace
