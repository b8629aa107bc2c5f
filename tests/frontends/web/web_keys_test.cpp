#include "frontends/web/web_keys.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct WebKeyCase {
    const char* code;
    const char* key;
    PcModifiers held;
    WebKeyAction action;
    KeyEntry entry;
};

void PrintTo(const WebKeyCase& c, std::ostream* out)
{
    *out << c.code << " \"" << c.key << "\"" << (c.held.shift ? " Shift" : "") << (c.held.ctrl ? " Ctrl" : "")
         << (c.held.alt ? " Alt" : "");
}

constexpr auto kType = WebKeyAction::Type;
constexpr auto kNone = WebKeyAction::None;
constexpr PcModifiers kCtrlAlt{.ctrl = true, .alt = true};

class WebKeyTable : public testing::TestWithParam<WebKeyCase> {};

TEST_P(WebKeyTable, GivesWhatAPcKeyboardGives)
{
    const WebKeyCase& c = GetParam();
    WebKey got = MapWebKey(c.code, c.key, c.held);
    EXPECT_EQ(got.action, c.action);
    if (c.action == kType) {
        EXPECT_EQ(got.key, c.entry);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeyTable,
    testing::Values(
        // Characters as the layout types them, in the PC character set.
        WebKeyCase{"Digit1", "1", kNoModifiers, kType, {'1', 0}}, WebKeyCase{"Digit4", "$", kShift, kType, {'$', 0}},
        WebKeyCase{"Equal", "+", kShift, kType, {'+', 0}}, WebKeyCase{"NumpadAdd", "+", kNoModifiers, kType, {'+', 0}},
        WebKeyCase{"KeyA", "a", kNoModifiers, kType, {'a', 0}},
        WebKeyCase{"Semicolon", "\xc3\xa9", kNoModifiers, kType, {0x82, 0}},  // é
        WebKeyCase{"Digit2", "@", kCtrlAlt, kType, {'@', 0}},                 // AltGr
        WebKeyCase{"KeyE", "\xe2\x82\xac", kCtrlAlt, kNone, {}},              // the euro: no PC code
        WebKeyCase{"Quote", "Dead", kNoModifiers, kNone, {}},
        // Keys without a character, the keypad without NumLock, and with it.
        WebKeyCase{"Home", "Home", kNoModifiers, kType, {0, 71}},
        WebKeyCase{"ArrowUp", "ArrowUp", kNoModifiers, kType, {0, 72}},
        WebKeyCase{"Numpad7", "Home", kNoModifiers, kType, {0, 71}},
        WebKeyCase{"Numpad8", "8", kNoModifiers, kType, {'8', 0}}, WebKeyCase{"F1", "F1", kNoModifiers, kType, {0, 59}},
        WebKeyCase{"F10", "F10", kShift, kType, {0, 93}},
        // Control codes.
        WebKeyCase{"Enter", "Enter", kNoModifiers, kType, {13, 0x1C}},
        WebKeyCase{"NumpadEnter", "Enter", kNoModifiers, kType, {13, 0x1C}},
        WebKeyCase{"Enter", "Enter", kCtrl, kType, {10, 0x1C}},
        WebKeyCase{"Escape", "Escape", kNoModifiers, kType, {27, 0x01}},
        WebKeyCase{"Backspace", "Backspace", kNoModifiers, kType, {8, 0x0E}},
        WebKeyCase{"KeyC", "c", kCtrl, kType, {3, 0x2E}},
        WebKeyCase{"KeyZ", "y", kCtrl, kType, {25, 0x15}},         // a German layout: the letter it types counts
        WebKeyCase{"KeyQ", "\xd0\xb9", kCtrl, kType, {17, 0x10}},  // a Cyrillic layout: the key's place
        // Keys the PC's standard read gives nothing for stay the browser's.
        WebKeyCase{"Digit1", "1", kCtrl, kNone, {}}, WebKeyCase{"F12", "F12", kNoModifiers, kNone, {}},
        WebKeyCase{"ShiftLeft", "Shift", kShift, kNone, {}}));

TEST(WebKeys, PageActions)
{
    EXPECT_EQ(MapWebKey("Pause", "Pause", kCtrl).action, WebKeyAction::CtrlBreak);
    EXPECT_EQ(MapWebKey("Pause", "Cancel", kCtrl).action, WebKeyAction::CtrlBreak);
    EXPECT_EQ(MapWebKey("ScrollLock", "ScrollLock", kCtrl).action, WebKeyAction::CtrlBreak);
    EXPECT_EQ(MapWebKey("Pause", "Pause", kNoModifiers).action, WebKeyAction::None);
    EXPECT_EQ(MapWebKey("Enter", "Enter", kAlt).action, WebKeyAction::ToggleFullscreen);
}

}  // namespace
