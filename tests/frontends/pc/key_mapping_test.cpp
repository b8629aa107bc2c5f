/*
 * Checks which action MapKeyPress picks for a key press, and whether it reports replaced text, by
 * running one parameterised test over a table of presses. Where the expected action is Type, the
 * entry must also equal what PcKeyEntry gives for the same key and modifiers, so the codes are not
 * repeated here. A separate test checks KeypadNavigationKey against a list of keypad characters.
 */
#include "frontends/pc/key_mapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

struct MappingCase {
    const char* name;
    KeyPress press;
    KeyPressAction action;
    // True in the table for character keys held with Ctrl or Alt alone, even when no code results:
    // Ctrl+1 expects no action and still true.
    bool replacesText;
};

// GoogleTest finds this overload by the argument's type and prints the case's name on a failure
// instead of its raw bytes.
void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

constexpr PcModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr auto kType = KeyPressAction::Type;
constexpr auto kLayout = KeyPressAction::TypeLayoutCharacter;
constexpr auto kNothing = KeyPressAction::None;

class KeyMapping : public testing::TestWithParam<MappingCase> {};

// The codes themselves are pc_keys' (tested there): a key the mapping types gives exactly those.
TEST_P(KeyMapping, DecidesAlikeForEveryPort)
{
    const MappingCase& c = GetParam();
    MappedKeyPress got = MapKeyPress(c.press);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.replacesText, c.replacesText);
    // The entry counts only for Type. The key is dereferenced here, so a table case that expects
    // Type must name one; the std::nullopt cases all expect another action.
    if (c.action == kType) {
        EXPECT_EQ(got.entry, PcKeyEntry(*c.press.key, c.press.held));
    }
}

// The lambda makes a case's name part of the test's name, so names must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Presses, KeyMapping,
    testing::Values(MappingCase{"Home", {PcKey::Home, kNoModifiers}, kType, false},
                    MappingCase{"CtrlHome", {PcKey::Home, kCtrl}, kType, false},
                    MappingCase{"AltHomeHasNoCode", {PcKey::Home, kAlt}, kNothing, false},
                    MappingCase{"F11HasNoCode", {PcKey::F11, kNoModifiers}, kNothing, false},
                    // Keys that type a character type the layout's, but with Ctrl or Alt.
                    MappingCase{"Letter", {PcKey::A, kNoModifiers}, kLayout, false},
                    MappingCase{"ShiftDigit", {PcKey::Digit2, kShift}, kLayout, false},
                    MappingCase{"CtrlA", {PcKey::A, kCtrl}, kType, true},
                    MappingCase{"AltDigit", {PcKey::Digit1, kAlt}, kType, true},
                    MappingCase{"CtrlDigitHasNoCode", {PcKey::Digit1, kCtrl}, kNothing, true},
                    // Ctrl and Alt together are AltGr: the layout's character.
                    MappingCase{"AltGrLetter", {PcKey::Q, kCtrlAlt}, kLayout, false},
                    MappingCase{"AltGrDigit", {PcKey::Digit2, kCtrlAlt}, kLayout, false},
                    MappingCase{"AltGrFunctionKey", {PcKey::F1, kCtrlAlt}, kType, false},
                    // A key without a PC name types what the layout gives, or nothing with Ctrl or Alt.
                    MappingCase{"UnnamedKey", {std::nullopt, kShift}, kLayout, false},
                    MappingCase{"CtrlUnnamedKey", {std::nullopt, kCtrl}, kNothing, false},
                    MappingCase{"CtrlPause", {std::nullopt, kCtrl, true}, KeyPressAction::CtrlBreak, false},
                    MappingCase{"PauseAlone", {std::nullopt, kNoModifiers, true}, kLayout, false},
                    MappingCase{"AltEnter", {PcKey::Enter, kAlt}, KeyPressAction::ToggleFullscreen, false},
                    MappingCase{"CtrlEnter", {PcKey::Enter, kCtrl}, kType, false}),
    [](const testing::TestParamInfo<MappingCase>& param) { return std::string(param.param.name); });

TEST(KeyMapping, TheKeypadWithoutNumLockIsTheNavigationPrintedOnIt)
{
    // '5' and '+' stand for no navigation key and must give std::nullopt.
    const std::pair<char, std::optional<PcKey>> printed[] = {
        {'7', PcKey::Home},   {'8', PcKey::Up},     {'9', PcKey::PageUp}, {'4', PcKey::Left},
        {'6', PcKey::Right},  {'1', PcKey::End},    {'2', PcKey::Down},   {'3', PcKey::PageDown},
        {'0', PcKey::Insert}, {'.', PcKey::Delete}, {'5', std::nullopt},  {'+', std::nullopt},
    };
    for (const auto& [digit, key] : printed)
        EXPECT_EQ(KeypadNavigationKey(digit), key) << digit;
}

}  // namespace
