/*
 * Decides what a press makes from its PC key and the modifiers held; the tests run in order, so
 * Ctrl-Break and Alt+Enter come before any typing.
 */
#include "frontends/pc/key_mapping.h"

#include <array>
#include <utility>

MappedKeyPress MapKeyPress(const KeyPress& press)
{
    if (press.breakKey && press.held.ctrl)
        return {KeyPressAction::CtrlBreak};
    if (press.key == PcKey::Enter && press.held.alt)
        return {KeyPressAction::ToggleFullscreen};
    // Ctrl and Alt together are AltGr on some systems: the layout's character is typed.
    const bool typesText = !press.key || PcKeyTypesText(*press.key);
    // Equal means neither or both held: plain C is left to the layout, while Ctrl+C goes on to
    // PcKeyEntry.
    if (typesText && press.held.ctrl == press.held.alt)
        return {KeyPressAction::TypeLayoutCharacter};
    if (!press.key)
        return {};
    auto entry = PcKeyEntry(*press.key, press.held);
    // No PC code for this combination: nothing is typed, but a character key's text is still held
    // back.
    if (!entry)
        return {.replacesText = typesText};
    return {KeyPressAction::Type, *entry, typesText};
}

std::optional<PcKey> KeypadNavigationKey(char printed)
{
    constexpr std::array<std::pair<char, PcKey>, 10> kPrinted{{
        {'7', PcKey::Home},
        {'8', PcKey::Up},
        {'9', PcKey::PageUp},
        {'4', PcKey::Left},
        {'6', PcKey::Right},
        {'1', PcKey::End},
        {'2', PcKey::Down},
        {'3', PcKey::PageDown},
        {'0', PcKey::Insert},
        {'.', PcKey::Delete},
    }};
    for (const auto& [digit, key] : kPrinted) {
        if (digit == printed)
            return key;
    }
    return std::nullopt;
}
