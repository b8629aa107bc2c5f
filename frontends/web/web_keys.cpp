#include "frontends/web/web_keys.h"

#include <array>
#include <optional>
#include <span>

#include "frontends/pc/pc_charset.h"

namespace {

struct NamedKey {
    std::string_view name;
    PcKey key;
};

// Keys found by their place (KeyboardEvent.code). Letters are found by what they type instead, so
// that Ctrl+Z is where the layout has the Z.
constexpr std::array kKeysByPlace{
    NamedKey{"Digit1", PcKey::Digit1},  NamedKey{"Digit2", PcKey::Digit2},
    NamedKey{"Digit3", PcKey::Digit3},  NamedKey{"Digit4", PcKey::Digit4},
    NamedKey{"Digit5", PcKey::Digit5},  NamedKey{"Digit6", PcKey::Digit6},
    NamedKey{"Digit7", PcKey::Digit7},  NamedKey{"Digit8", PcKey::Digit8},
    NamedKey{"Digit9", PcKey::Digit9},  NamedKey{"Digit0", PcKey::Digit0},
    NamedKey{"F1", PcKey::F1},          NamedKey{"F2", PcKey::F2},
    NamedKey{"F3", PcKey::F3},          NamedKey{"F4", PcKey::F4},
    NamedKey{"F5", PcKey::F5},          NamedKey{"F6", PcKey::F6},
    NamedKey{"F7", PcKey::F7},          NamedKey{"F8", PcKey::F8},
    NamedKey{"F9", PcKey::F9},          NamedKey{"F10", PcKey::F10},
    NamedKey{"F11", PcKey::F11},        NamedKey{"F12", PcKey::F12},
    NamedKey{"Home", PcKey::Home},      NamedKey{"End", PcKey::End},
    NamedKey{"PageUp", PcKey::PageUp},  NamedKey{"PageDown", PcKey::PageDown},
    NamedKey{"ArrowUp", PcKey::Up},     NamedKey{"ArrowDown", PcKey::Down},
    NamedKey{"ArrowLeft", PcKey::Left}, NamedKey{"ArrowRight", PcKey::Right},
    NamedKey{"Insert", PcKey::Insert},  NamedKey{"Delete", PcKey::Delete},
    NamedKey{"Enter", PcKey::Enter},    NamedKey{"NumpadEnter", PcKey::Enter},
    NamedKey{"Escape", PcKey::Escape},  NamedKey{"Backspace", PcKey::Backspace},
    NamedKey{"Tab", PcKey::Tab},        NamedKey{"Space", PcKey::Space},
    NamedKey{"Minus", PcKey::Minus},    NamedKey{"Equal", PcKey::Equals},
};

std::optional<PcKey> FindKey(std::span<const NamedKey> table, std::string_view name)
{
    for (const auto& entry : table) {
        if (entry.name == name)
            return entry.key;
    }
    return std::nullopt;
}

std::optional<PcKey> PcKeyOf(std::string_view code, std::string_view key)
{
    if (key.size() == 1) {
        if (auto letter = PcLetterKey(static_cast<unsigned char>(key[0])))
            return letter;
    }
    if (code.size() == 4 && code.starts_with("Key"))
        return PcLetterKey(static_cast<unsigned char>(code[3]));
    if (code.starts_with("Numpad") && code != "NumpadEnter") {
        // Without NumLock the browser names the navigation key (key "Home" for Numpad7); with it, the
        // keypad types digits, which come as characters.
        std::string_view printed = code.substr(6);
        if (key.size() == 1 || (printed.size() != 1 && printed != "Decimal"))
            return std::nullopt;
        return KeypadNavigationKey(printed == "Decimal" ? '.' : printed[0]);
    }
    return FindKey(kKeysByPlace, code);
}

// The key's one character as the PC character set has it (a blank is 32; control codes are not typed).
WebKey CharacterOf(std::string_view key)
{
    size_t index = 0;
    auto character = DecodeUtf8Character(key, index);
    if (!character || index != key.size())
        return {};
    auto code = UnicodeToPcChar(*character);
    if (!code || *code < 32)
        return {};
    return {WebKeyAction::Type, {*code, 0}};
}

}  // namespace

KeyPress WebKeyPress(std::string_view code, std::string_view key, PcModifiers held)
{
    // Ctrl+Pause arrives as the key "Cancel" on some systems.
    return {PcKeyOf(code, key), held, code == "Pause" || code == "ScrollLock" || key == "Cancel"};
}

WebKey MapWebKey(std::string_view code, std::string_view key, PcModifiers held)
{
    const MappedKeyPress mapped = MapKeyPress(WebKeyPress(code, key, held));
    switch (mapped.action) {
    case KeyPressAction::Type:
        return {WebKeyAction::Type, mapped.entry};
    case KeyPressAction::TypeLayoutCharacter:
        return CharacterOf(key);
    case KeyPressAction::CtrlBreak:
        return {WebKeyAction::CtrlBreak};
    case KeyPressAction::ToggleFullscreen:
        return {WebKeyAction::ToggleFullscreen};
    case KeyPressAction::None:
        break;
    }
    return {};
}
