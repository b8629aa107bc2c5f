/*
 * Checks how SDL key presses and text become the PC's keys and characters. SdlKeyPress turns a
 * keysym into a PC key with its modifiers, MapKeyDown takes the same keysym on to an action or a
 * job of the window, and MapTextInput turns UTF-8 text into character codes. A typed character can
 * come from the key press or from the text input that follows it, so the cases also settle which
 * of the two gives it. The keysyms are built by hand and the tests share no changing state, so
 * they can run in any order.
 */
#include "frontends/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "tests/support/key_press.h"

namespace {

// One row of the table: scancode, sym and mod go in, and key, held and breakKey must come out.
// Rows are filled by position, so a new field belongs at the end with a default, as breakKey has,
// or the rows must change with it.
struct KeyDownCase {
    const char* name;
    SDL_Scancode scancode;
    // Sym and scancode disagree on purpose in two rows. Scancode Y with sym z must give Z, so
    // letters go by sym; scancode 1 with sym ampersand must give Digit1, so digits go by place.
    SDL_Keycode sym;
    // SDL's modifier bits, which tell left from right and include NumLock. The expected held does
    // neither: KMOD_LCTRL and KMOD_RCTRL both give kCtrl, and KMOD_NUM alone gives kNone.
    uint16_t mod;
    // Empty when the press names no PC key, as for Shift alone, the keypad's 5 or a keypad digit
    // that arrives as text.
    std::optional<PcKey> key;
    // Expected even when key is empty: Shift alone gives no key but still kShift.
    PcModifiers held;
    // True for Pause with or without Ctrl and for Ctrl+ScrollLock, with key empty in those rows.
    // It does not mean Ctrl is down; held tells that.
    bool breakKey = false;
};

// GoogleTest finds this by the argument's type, so it must stay in the type's namespace. Without
// it a failing row is shown as raw bytes instead of its name.
void PrintTo(const KeyDownCase& c, std::ostream* out) { *out << c.name; }

constexpr PcModifiers kNone{};
constexpr PcModifiers kCtrlShift{.shift = true, .ctrl = true};
// AltGr as Windows reports it: left Ctrl together with right Alt.
constexpr PcModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr std::optional<PcKey> kNoKey = std::nullopt;

class KeyDownTable : public testing::TestWithParam<KeyDownCase> {};

// The window names the PC key and the modifiers; what the PC gives for them is pc_keys' and
// key_mapping's, tested there.
TEST_P(KeyDownTable, NamesThePcKeyAndItsModifiers)
{
    const KeyDownCase& c = GetParam();
    // The whole KeyPress is compared, so a wrong modifier fails a row even when the key is right.
    // The parentheses around the expected value keep the macro from splitting it at its commas.
    EXPECT_EQ(SdlKeyPress(SDL_Keysym{c.scancode, c.sym, c.mod, 0}), (KeyPress{c.key, c.held, c.breakKey}));
}

// The row names become test names, so they must be unique and made of letters, digits or
// underscores. The keypad's 8 shows the NumLock rule: it is Up when NumLock and Shift are both off
// or both on, and no key when just one of them is on, since it then types a digit.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTable,
    testing::Values(
        KeyDownCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, PcKey::Enter, kNone},
        KeyDownCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, PcKey::Enter, kNone},
        KeyDownCase{"CtrlEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, PcKey::Enter, kCtrl},
        KeyDownCase{"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, PcKey::Escape, kNone},
        KeyDownCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, PcKey::Backspace, kNone},
        KeyDownCase{"CtrlBackspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RCTRL, PcKey::Backspace, kCtrl},
        KeyDownCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, PcKey::Tab, kNone},
        KeyDownCase{"ShiftTab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, PcKey::Tab, kShift},
        KeyDownCase{"CtrlA", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, PcKey::A, kCtrl},
        KeyDownCase{"CtrlZ", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, PcKey::Z, kCtrl},
        // The letter follows the layout, not the key's place: Z where a German keyboard has it.
        KeyDownCase{"CtrlZOnAGermanLayout", SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, PcKey::Z, kCtrl},
        KeyDownCase{"CtrlShiftC", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, PcKey::C, kCtrlShift},
        KeyDownCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, PcKey::Home, kNone},
        KeyDownCase{"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, PcKey::Up, kNone},
        KeyDownCase{"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, PcKey::PageUp, kNone},
        KeyDownCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, PcKey::Left, kNone},
        KeyDownCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, PcKey::Right, kNone},
        KeyDownCase{"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, PcKey::End, kNone},
        KeyDownCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NUM, PcKey::Down, kNone},
        KeyDownCase{"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, PcKey::PageDown, kNone},
        KeyDownCase{"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, PcKey::Insert, kNone},
        KeyDownCase{"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, PcKey::Delete, kNone},
        KeyDownCase{"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, PcKey::F1, kNone},
        KeyDownCase{"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, PcKey::F10, kNone},
        KeyDownCase{"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, PcKey::F11, kNone},
        KeyDownCase{"KeypadHomeWithoutNumLock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, PcKey::Home, kNone},
        KeyDownCase{"KeypadUpWithoutNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, PcKey::Up, kNone},
        KeyDownCase{"KeypadPgDnWithoutNumLock", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NONE, PcKey::PageDown, kNone},
        KeyDownCase{"KeypadInsWithoutNumLock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NONE, PcKey::Insert, kNone},
        KeyDownCase{"KeypadDelWithoutNumLock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, PcKey::Delete, kNone},
        KeyDownCase{"KeypadFiveWithoutNumLock", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, kNoKey, kNone},
        // With NumLock the keypad types digits, and those arrive as text.
        KeyDownCase{"KeypadDigitWithNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, kNoKey, kNone},
        KeyDownCase{"ShiftTurnsNumLockAround", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, PcKey::Up, kShift},
        KeyDownCase{"ShiftDigitWithoutNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT, kNoKey, kShift},
        KeyDownCase{"Letter", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, PcKey::A, kNone},
        KeyDownCase{"Plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM, kNoKey, kNone},
        KeyDownCase{"AltGrLetter", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, PcKey::Q, kCtrlAlt},
        KeyDownCase{"PauseAlone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, kNoKey, kNone, true},
        KeyDownCase{"Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, kNoKey, kShift},
        KeyDownCase{"CtrlPause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, kNoKey, kCtrl, true},
        KeyDownCase{"CtrlScrollLock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL, kNoKey, kCtrl, true},
        KeyDownCase{"AltEnter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, PcKey::Enter, kAlt},
        KeyDownCase{"ShiftF1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, PcKey::F1, kShift},
        KeyDownCase{"CtrlF1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RCTRL, PcKey::F1, kCtrl},
        KeyDownCase{"AltF1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, PcKey::F1, kAlt},
        KeyDownCase{"CtrlHome", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LCTRL, PcKey::Home, kCtrl},
        KeyDownCase{"CtrlKeypadHome", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_LCTRL, PcKey::Home, kCtrl},
        KeyDownCase{"CtrlLeft", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, PcKey::Left, kCtrl},
        KeyDownCase{"CtrlRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL, PcKey::Right, kCtrl},
        KeyDownCase{"ShiftHome", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_RSHIFT, PcKey::Home, kShift},
        KeyDownCase{"AltHome", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LALT, PcKey::Home, kAlt},
        KeyDownCase{"AltX", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, PcKey::X, kAlt},
        KeyDownCase{"AltDigit", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, PcKey::Digit1, kAlt},
        KeyDownCase{"AltDigitByPlace", SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_RALT, PcKey::Digit1, kAlt},
        KeyDownCase{"AltMinus", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LALT, PcKey::Minus, kAlt},
        KeyDownCase{"CtrlDigit", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, PcKey::Digit1, kCtrl},
        KeyDownCase{"CtrlTwo", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, PcKey::Digit2, kCtrl},
        KeyDownCase{"AltGrDigit", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL | KMOD_RALT, PcKey::Digit2, kCtrlAlt},
        KeyDownCase{"ShiftDigit", SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT, PcKey::Digit2, kShift}),
    [](const testing::TestParamInfo<KeyDownCase>& param) { return std::string(param.param.name); });

// The window's own key, and the mapping's actions as the window's.
TEST(KeyDown, TheWindowsActions)
{
    auto action = [](SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
        return MapKeyDown(SDL_Keysym{scancode, sym, mod, 0}).action;
    };
    // The job is optional: a press that asks nothing of the window gives nullopt.
    auto job = [](SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod) {
        return MapKeyDown(SDL_Keysym{scancode, sym, mod, 0}).job;
    };
    EXPECT_EQ(job(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE), WindowKeyJob::Screenshot);
    EXPECT_EQ(job(SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE), WindowKeyJob::Movie);
    EXPECT_EQ(job(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT), WindowKeyJob::Movie);
    // SdlKeyPress still names this key F11, as the table above expects; it is MapKeyDown that
    // makes it a job of the window. Alt+Enter below is divided the same way.
    EXPECT_EQ(job(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE), WindowKeyJob::NextPace);
    EXPECT_EQ(action(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), WindowKeyAction::CtrlBreak);
    EXPECT_EQ(job(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), WindowKeyJob::FullScreen);
    EXPECT_EQ(action(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT), WindowKeyAction::None);  // the text input's
    EXPECT_EQ(job(SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT), std::nullopt);
    // The table names this key A, yet the press does nothing here, because the letter comes with
    // the text input. Acting on both would type it twice.
    EXPECT_EQ(action(SDL_SCANCODE_A, SDLK_a, KMOD_NONE), WindowKeyAction::None);
    EXPECT_EQ(job(SDL_SCANCODE_A, SDLK_a, KMOD_NONE), std::nullopt);
    // Home produces no text input, so the press itself must type it. The expected entry is taken
    // from PcKeyEntry, which leaves the codes themselves out of this test.
    WindowKey home = MapKeyDown(SDL_Keysym{SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 0});
    EXPECT_EQ(home.action, WindowKeyAction::Type);
    EXPECT_EQ(home.key, PcKeyEntry(PcKey::Home, kNoModifiers));
}

// A modifier alone is no key to close an ended viewer's window on.
TEST(KeyDown, SaysWhenItIsAModifierAlone)
{
    // With no scancode and no modifier bits set, the answer can come from sym alone.
    for (SDL_Keycode sym : {SDLK_LSHIFT, SDLK_RCTRL, SDLK_LALT, SDLK_RGUI, SDLK_MODE})
        EXPECT_TRUE(MapKeyDown(SDL_Keysym{SDL_SCANCODE_UNKNOWN, sym, KMOD_NONE, 0}).modifierAlone) << sym;
    for (SDL_Keycode sym : {SDLK_a, SDLK_RETURN, SDLK_ESCAPE, SDLK_F1})
        EXPECT_FALSE(MapKeyDown(SDL_Keysym{SDL_SCANCODE_UNKNOWN, sym, KMOD_NONE, 0}).modifierAlone) << sym;
}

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
    // Ctrl+Home is false because Home has no text to replace. AltGr+Q is false although Ctrl and
    // Alt are both set, because its text is the character wanted; this agrees with the action None
    // for the same press above.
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

// A text as SDL delivers it, in UTF-8, and the character codes expected from it. Empty codes mean
// that the text types nothing.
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
    // One text can give several entries or none. Comparing the collected codes after the loop also
    // checks their number and order, which matters for the empty cases, where the loop body does
    // not run.
    for (KeyEntry key : MapTextInput(GetParam().utf8)) {
        codes.push_back(key.character);
        // Text does not tell which key made it, so the scan code stays 0.
        EXPECT_EQ(key.scanCode, 0);
    }
    EXPECT_EQ(codes, GetParam().codes);
}

// The codes are those of code page 437, so the two bytes of é become the single 0x82. In
// Malformed, 0xC3 opens a two-byte sequence but a bracket follows: the stray byte is dropped and
// the bracket kept, and 0xFF, which UTF-8 does not use, is dropped too. In Truncated, a three-byte
// sequence lacks its last byte and gives nothing, while the 1 before it stays. The smiley and the
// heart are the set's pictures for codes 1 and 3, which would act as Ctrl+A and Ctrl+C if passed
// on.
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
