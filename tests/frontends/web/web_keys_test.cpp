/*
 * Checks how a browser's key events become PC keys, typed characters or actions of the page.
 * WebKeyPress is tested with a table for the PC key it names from the event's code, its key text
 * and the modifiers held. MapWebKey is tested for the outcome: a character or key code to type, an
 * action such as a break or full screen, or nothing. The same event can name a PC key in the first
 * and still type only the layout's character, or nothing, in the second.
 */
#include "frontends/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "tests/support/key_press.h"

namespace {

// The code tells where the key sits on the keyboard, and the key is what the layout makes of it.
// An empty pcKey means that no PC key is named.
struct WebKeyCase {
    const char* code;
    const char* key;
    PcModifiers held;
    std::optional<PcKey> pcKey;
};

void PrintTo(const WebKeyCase& c, std::ostream* out)
{
    *out << c.code << " \"" << c.key << "\"" << (c.held.shift ? " Shift" : "") << (c.held.ctrl ? " Ctrl" : "")
         << (c.held.alt ? " Alt" : "");
}

// AltGr reaches the page as Ctrl and Alt held together.
constexpr PcModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr std::optional<PcKey> kNoKey = std::nullopt;

class WebKeyTable : public testing::TestWithParam<WebKeyCase> {};

// The page names the PC key; what the PC gives for it is pc_keys' and key_mapping's, tested there.
TEST_P(WebKeyTable, NamesThePcKey)
{
    const WebKeyCase& c = GetParam();
    // The modifiers must come through unchanged, and none of these rows is a break key;
    // PageActions covers those.
    EXPECT_EQ(WebKeyPress(c.code, c.key, c.held), (KeyPress{c.pcKey, c.held, false}));
}

// Pairs of rows show which of the two names decides. With Ctrl, code KeyZ typing "y" is Y, but
// KeyQ typing a Cyrillic letter falls back on its place and is Q. Numpad7 reporting "Home" is
// Home, while Numpad8 reporting "8" names no key and is left to come as a character.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeyTable,
    testing::Values(
        WebKeyCase{"Digit1", "1", kNoModifiers, PcKey::Digit1}, WebKeyCase{"Digit4", "$", kShift, PcKey::Digit4},
        WebKeyCase{"Equal", "+", kShift, PcKey::Equals}, WebKeyCase{"NumpadAdd", "+", kNoModifiers, kNoKey},
        WebKeyCase{"KeyA", "a", kNoModifiers, PcKey::A},
        WebKeyCase{"Semicolon", "\xc3\xa9", kNoModifiers, kNoKey},  // é
        WebKeyCase{"Digit2", "@", kCtrlAlt, PcKey::Digit2},         // AltGr
        WebKeyCase{"KeyE", "\xe2\x82\xac", kCtrlAlt, PcKey::E},     // the euro
        WebKeyCase{"Quote", "Dead", kNoModifiers, kNoKey},
        // Keys without a character, the keypad without NumLock, and with it.
        WebKeyCase{"Home", "Home", kNoModifiers, PcKey::Home},
        WebKeyCase{"ArrowUp", "ArrowUp", kNoModifiers, PcKey::Up},
        WebKeyCase{"Numpad7", "Home", kNoModifiers, PcKey::Home},
        WebKeyCase{"NumpadDecimal", "Delete", kNoModifiers, PcKey::Delete},
        WebKeyCase{"Numpad5", "Clear", kNoModifiers, kNoKey}, WebKeyCase{"Numpad8", "8", kNoModifiers, kNoKey},
        WebKeyCase{"F1", "F1", kNoModifiers, PcKey::F1}, WebKeyCase{"F10", "F10", kShift, PcKey::F10},
        // Control codes.
        WebKeyCase{"Enter", "Enter", kNoModifiers, PcKey::Enter},
        WebKeyCase{"NumpadEnter", "Enter", kNoModifiers, PcKey::Enter},
        WebKeyCase{"Enter", "Enter", kCtrl, PcKey::Enter}, WebKeyCase{"Escape", "Escape", kNoModifiers, PcKey::Escape},
        WebKeyCase{"Backspace", "Backspace", kNoModifiers, PcKey::Backspace}, WebKeyCase{"KeyC", "c", kCtrl, PcKey::C},
        WebKeyCase{"KeyZ", "y", kCtrl, PcKey::Y},         // a German layout: the letter it types counts
        WebKeyCase{"KeyQ", "\xd0\xb9", kCtrl, PcKey::Q},  // a Cyrillic layout: the key's place
        WebKeyCase{"Digit1", "1", kCtrl, PcKey::Digit1}, WebKeyCase{"F12", "F12", kNoModifiers, PcKey::F12},
        WebKeyCase{"ShiftLeft", "Shift", kShift, kNoKey}));

// What the layout types is typed as the PC character set has it; a key press the program takes
// nothing for stays the browser's.
TEST(WebKeys, TheLayoutsCharacters)
{
    struct Case {
        const char* code;
        const char* key;
        PcModifiers held;
        // Empty when the press must type nothing.
        std::optional<uint8_t> character;
    };
    const Case cases[] = {
        {"Digit1", "1", kNoModifiers, '1'},
        {"Digit4", "$", kShift, '$'},
        {"NumpadAdd", "+", kNoModifiers, '+'},
        {"Semicolon", "\xc3\xa9", kNoModifiers, 0x82},     // é
        {"Digit2", "@", kCtrlAlt, '@'},                    // AltGr
        {"KeyE", "\xe2\x82\xac", kCtrlAlt, std::nullopt},  // the euro: no PC code
        {"Quote", "Dead", kNoModifiers, std::nullopt},
        {"Numpad8", "8", kNoModifiers, '8'},
        {"Digit1", "1", kCtrl, std::nullopt},
        {"F12", "F12", kNoModifiers, std::nullopt},
    };
    for (const auto& c : cases) {
        WebKey got = MapWebKey(c.code, c.key, c.held);
        // For a typed character the entry is the character's code with 0 beside it. The codes are
        // the PC's own: é is 0x82 there, although the page sends it as two UTF-8 bytes.
        if (c.character) {
            EXPECT_EQ(got.action, WebKeyAction::Type) << c.code;
            EXPECT_EQ(got.key, (KeyEntry{*c.character, 0})) << c.code;
        } else {
            EXPECT_EQ(got.action, WebKeyAction::None) << c.code;
        }
    }
    // Home has no character, so its entry is the one the PC keyboard gives for the key.
    EXPECT_EQ(MapWebKey("Home", "Home", kNoModifiers).key, PcKeyEntry(PcKey::Home, kNoModifiers));
}

// With Ctrl held, the Pause key counts as a break whether its key text is "Pause" or "Cancel", and
// Scroll Lock does too. Without Ctrl, Pause does nothing. Alt+Enter goes to the page and is not
// typed as Enter.
TEST(WebKeys, PageActions)
{
    EXPECT_TRUE(WebKeyPress("Pause", "Cancel", kCtrl).breakKey);
    EXPECT_EQ(MapWebKey("Pause", "Pause", kCtrl).action, WebKeyAction::CtrlBreak);
    EXPECT_EQ(MapWebKey("Pause", "Cancel", kCtrl).action, WebKeyAction::CtrlBreak);
    EXPECT_EQ(MapWebKey("ScrollLock", "ScrollLock", kCtrl).action, WebKeyAction::CtrlBreak);
    EXPECT_EQ(MapWebKey("Pause", "Pause", kNoModifiers).action, WebKeyAction::None);
    EXPECT_EQ(MapWebKey("Enter", "Enter", kAlt).action, WebKeyAction::ToggleFullscreen);
}

}  // namespace
