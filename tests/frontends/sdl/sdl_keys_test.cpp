#include "frontends/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct KeyDownCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16_t mod;
    WindowKeyAction action;
    KeyEntry key;
};

void PrintTo(const KeyDownCase& c, std::ostream* out) { *out << c.name; }

constexpr auto kType = WindowKeyAction::Type;
constexpr auto kNone = WindowKeyAction::None;

class KeyDownTable : public testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDownTable, GivesWhatAPcKeyboardGives)
{
    const KeyDownCase& c = GetParam();
    WindowKey got = MapKeyDown(SDL_Keysym{c.scancode, c.sym, c.mod, 0});
    EXPECT_EQ(got.action, c.action);
    if (c.action == kType) {
        EXPECT_EQ(got.key.character, c.key.character);
        EXPECT_EQ(got.key.scanCode, c.key.scanCode);
    }
}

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
        KeyDownCase{"F12RecordsAMovie", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, WindowKeyAction::Movie, {}},
        KeyDownCase{"ShiftF12RecordsAMovie", SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, WindowKeyAction::Movie, {}},
        KeyDownCase{"AltEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, WindowKeyAction::ToggleFullscreen, {}},
        // With modifiers, the codes the PC gives.
        KeyDownCase{"ShiftF1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, kType, {0, 84}},
        KeyDownCase{"CtrlF1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RCTRL, kType, {0, 94}},
        KeyDownCase{"AltF1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, kType, {0, 104}},
        KeyDownCase{"CtrlHome", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL, kType, {0, 119}},
        KeyDownCase{"CtrlKeypadHome", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_LCTRL, kType, {0, 119}},
        KeyDownCase{"CtrlLeft", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, kType, {0, 115}},
        KeyDownCase{"CtrlRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL, kType, {0, 116}},
        KeyDownCase{"ShiftHome", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_RSHIFT, kType, {0, 71}},
        KeyDownCase{"AltHomeHasNoCode", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LALT, kNone, {}},
        KeyDownCase{"AltX", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, kType, {0, 0x2D}},
        KeyDownCase{"AltDigit", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, kType, {0, 120}},
        KeyDownCase{"AltDigitByPlace", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_RALT, kType, {0, 120}},
        KeyDownCase{"AltMinus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LALT, kType, {0, 130}},
        KeyDownCase{"CtrlDigitHasNoCode", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, kNone, {}},
        KeyDownCase{"CtrlTwo", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, kType, {0, 3}},
        KeyDownCase{"AltGrDigitIsText", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL | KMOD_RALT, kNone, {}},
        KeyDownCase{"DigitIsText", SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT, kNone, {}}),
    [](const testing::TestParamInfo<KeyDownCase>& param) { return std::string(param.param.name); });

// A key press with Ctrl or Alt that types a character gives the PC's code instead, so the text input
// that follows it is not typed again; without them the text is the key's.
TEST(KeyDown, TakesThePlaceOfItsTextOnlyWithCtrlOrAlt)
{
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        uint16_t mod;
        bool replacesText;
    };
    const Case cases[] = {
        {SDL_SCANCODE_1, SDLK_1, KMOD_LALT, true},         {SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, true},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, true},        {SDL_SCANCODE_1, SDLK_1, KMOD_NONE, false},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, false},      {SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, false},
        {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL, false}, {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapKeyDown(SDL_Keysym{c.scancode, c.sym, c.mod, 0}).replacesText, c.replacesText)
            << SDL_GetScancodeName(c.scancode) << " with modifiers " << c.mod;
}

struct TextCase {
    const char* name;
    const char* utf8;
    std::vector<uint8_t> codes;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextInputTable : public testing::TestWithParam<TextCase> {};

TEST_P(TextInputTable, GivesPcCharacters)
{
    std::vector<uint8_t> codes;
    for (KeyEntry key : MapTextInput(GetParam().utf8)) {
        codes.push_back(key.character);
        EXPECT_EQ(key.scanCode, 0);
    }
    EXPECT_EQ(codes, GetParam().codes);
}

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
