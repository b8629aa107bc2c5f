/*
 * Checks the two ways in which SDL keyboard input reaches the program: key-down events through
 * MapKeyDown and typed text through MapTextInput. The two must share the work without overlap. A
 * key that types a character gives nothing on key down and arrives as text, while control codes,
 * cursor keys and function keys come from the key-down event. If both paths answered for one
 * press, its key would be entered twice. Key-down events also carry the window's own actions, such
 * as the screenshot and full screen.
 */
#include "frontends/window_keys.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One key-down event and the answer expected for it. The scancode is the key's place, sym is what
// the layout has there, and mod holds SDL's modifier bits, NumLock among them.
struct KeyDownCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    WindowKeyAction action;
    // Compared only when the action is Type; the other rows leave it empty.
    KeyEntry key;
};

void PrintTo(const KeyDownCase& c, std::ostream* out) { *out << c.name; }

constexpr auto kType = WindowKeyAction::Type;
constexpr auto kNone = WindowKeyAction::None;

class KeyDownTable : public testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDownTable, GivesWhatAPcKeyboardGives)
{
    const KeyDownCase& c = GetParam();
    // The fields follow SDL's order: scancode, sym, mod, and last an unused one.
    WindowKey got = MapKeyDown(SDL_Keysym{c.scancode, c.sym, c.mod, 0});
    EXPECT_EQ(got.action, c.action);
    if (c.action == kType) {
        // Character and scan code are compared separately, so a failure tells which half is wrong.
        EXPECT_EQ(got.key.character, c.key.character);
        EXPECT_EQ(got.key.scanCode, c.key.scanCode);
    }
}

// Ctrl with a letter gives the letter's number in the alphabet, so A is 1, C is 3 and Z is 26,
// with or without Shift. Keys without a character give 0 and their scan code. NumLock and Shift
// cancel each other on the keypad: with one of them a key is a digit and gives nothing here, with
// both or neither it is a cursor key. Left Ctrl with right Alt is AltGr, so its letter is left to
// the text path. The names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTable,
    testing::Values(
        KeyDownCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, kType, {13, 0x1C}},
        KeyDownCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, kType, {13, 0x1C}},
        KeyDownCase{"CtrlEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, kType, {10, 0x1C}},
        KeyDownCase{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, kType, {27, 0x01}},
        KeyDownCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, kType, {8, 0x0E}},
        KeyDownCase{"CtrlBackspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL, kType, {127, 0x0E}},
        KeyDownCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, kType, {9, 0x0F}},
        KeyDownCase{"ShiftTab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, kType, {0, 0x0F}},
        KeyDownCase{"CtrlA", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, kType, {1, 0x1E}},
        KeyDownCase{"CtrlZ", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, kType, {26, 0x2C}},
        // The letter follows the layout, not the key's place: Z where a German keyboard has it.
        KeyDownCase{"CtrlZOnAGermanLayout", SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, kType, {26, 0x2C}},
        KeyDownCase{"CtrlShiftC", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, kType, {3, 0x2E}},
        KeyDownCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, kType, {0, 71}},
        KeyDownCase{"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, kType, {0, 72}},
        KeyDownCase{"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, kType, {0, 73}},
        KeyDownCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, kType, {0, 75}},
        KeyDownCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, kType, {0, 77}},
        KeyDownCase{"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, kType, {0, 79}},
        KeyDownCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NUM, kType, {0, 80}},
        KeyDownCase{"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, kType, {0, 81}},
        KeyDownCase{"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, kType, {0, 82}},
        KeyDownCase{"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, kType, {0, 83}},
        KeyDownCase{"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, kType, {0, 59}},
        KeyDownCase{"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, kType, {0, 68}},
        KeyDownCase{"F11HasNoCode", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, kNone, {}},
        KeyDownCase{"KeypadHomeWithoutNumLock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, kType, {0, 71}},
        KeyDownCase{"KeypadUpWithoutNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, kType, {0, 72}},
        KeyDownCase{"KeypadPgDnWithoutNumLock", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NONE, kType, {0, 81}},
        KeyDownCase{"KeypadInsWithoutNumLock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, kType, {0, 82}},
        KeyDownCase{"KeypadDelWithoutNumLock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, kType, {0, 83}},
        KeyDownCase{"KeypadFiveWithoutNumLock", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, kNone, {}},
        // With NumLock the keypad types digits, and those arrive as text.
        KeyDownCase{"KeypadDigitWithNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, kNone, {}},
        KeyDownCase{"ShiftTurnsNumLockAround", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, kType, {0, 72}},
        KeyDownCase{"ShiftDigitWithoutNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT, kNone, {}},
        // Keys with a character come as text; only their control codes come from here.
        KeyDownCase{"Letter", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, kNone, {}},
        KeyDownCase{"Plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, kNone, {}},
        KeyDownCase{"AltGrLetterIsText", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, kNone, {}},
        KeyDownCase{"PauseAloneIsNothing", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, kNone, {}},
        KeyDownCase{"Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, kNone, {}},
        KeyDownCase{"CtrlPause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, WindowKeyAction::CtrlBreak, {}},
        KeyDownCase{
            "CtrlScrollLock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL, WindowKeyAction::CtrlBreak, {}},
        KeyDownCase{
            "PrintScreen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, WindowKeyAction::Screenshot, {}},
        KeyDownCase{"AltEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, WindowKeyAction::ToggleFullscreen, {}}),
    [](const testing::TestParamInfo<KeyDownCase>& param) { return std::string(param.param.name); });

struct TextCase {
    const char* name;
    const char* utf8;
    // The codes expected in order, with characters that have no usable code left out; empty when
    // the text must give no key at all.
    std::vector<uint8_t> codes;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextInputTable : public testing::TestWithParam<TextCase> {};

// Gathers the characters of all keys the text gives, so that one comparison checks their values,
// number and order.
TEST_P(TextInputTable, GivesPcCharacters)
{
    std::vector<uint8_t> codes;
    for (KeyEntry key : MapTextInput(GetParam().utf8)) {
        codes.push_back(key.character);
        // Text does not tell which key was pressed, so the scan code is 0.
        EXPECT_EQ(key.scanCode, 0);
    }
    EXPECT_EQ(codes, GetParam().codes);
}

// A character that cannot be typed is dropped without losing its neighbours: a, euro, b gives a
// and b. The smiling face has code 1 in the PC set, yet typing it must give nothing, or it would
// act as a control code. In the malformed text the lead byte 0xC3 lacks its second byte and is
// skipped alone, so the bracket after it survives. The truncated text ends two bytes into a
// three-byte character, and only the 1 remains.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextInputTable,
    testing::Values(TextCase{"Digit", "8", {'8'}}, TextCase{"Plus", "+", {'+'}}, TextCase{"Blank", " ", {32}},
                    TextCase{"Tilde", "~", {126}}, TextCase{"Accented", "é", {0x82}}, TextCase{"SharpS", "ß", {0xE1}},
                    TextCase{"Pound", "£", {0x9C}}, TextCase{"House", "⌂", {127}},
                    TextCase{"SeveralAtOnce", "a€b", {'a', 'b'}},  // the euro sign is not in the set
                    TextCase{"PictographsAreNotControlCodes", "☺♥", {}}, TextCase{"Emoji", "😀", {}},
                    TextCase{"Malformed", "\xC3(x\xFF", {'(', 'x'}}, TextCase{"Truncated", "1\xE2\x94", {'1'}}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

}  // namespace
