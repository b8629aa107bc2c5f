#include "frontends/key_script.h"

#include <array>
#include <charconv>

#include "frontends/pc_charset.h"

namespace {

struct NamedKey {
    std::string_view name;
    KeyEntry key;
};

// The codes a PC keyboard gives: a character and its scan code, or 0 and the scan code.
constexpr std::array kNamedKeys{
    NamedKey{"Enter", {13, 0x1C}},   NamedKey{"Esc", {27, 0x01}},    NamedKey{"Backspace", {8, 0x0E}},
    NamedKey{"Tab", {9, 0x0F}},      NamedKey{"Home", {0, 71}},      NamedKey{"Up", {0, 72}},
    NamedKey{"PgUp", {0, 73}},       NamedKey{"Left", {0, 75}},      NamedKey{"Right", {0, 77}},
    NamedKey{"End", {0, 79}},        NamedKey{"Down", {0, 80}},      NamedKey{"PgDn", {0, 81}},
    NamedKey{"Ins", {0, 82}},        NamedKey{"Del", {0, 83}},       NamedKey{"F1", {0, 59}},
    NamedKey{"F2", {0, 60}},         NamedKey{"F3", {0, 61}},        NamedKey{"F4", {0, 62}},
    NamedKey{"F5", {0, 63}},         NamedKey{"F6", {0, 64}},        NamedKey{"F7", {0, 65}},
    NamedKey{"F8", {0, 66}},         NamedKey{"F9", {0, 67}},        NamedKey{"F10", {0, 68}},
};

// Scan codes of the letters A to Z, for the Ctrl+letter keys.
constexpr std::array<uint8_t, 26> kLetterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

constexpr KeyEntry kEnter{13, 0x1C};
constexpr KeyEntry kTab{9, 0x0F};

std::optional<ScriptKey> LookUpName(std::string_view name)
{
    for (const auto& named : kNamedKeys) {
        if (named.name == name)
            return ScriptKey{named.key};
    }
    if (name == "Ctrl-Break")
        return ScriptKey{{0, 0}, true};
    if (name.size() == 6 && name.starts_with("Ctrl-") && name[5] >= 'A' && name[5] <= 'Z') {
        int letter = name[5] - 'A';
        return ScriptKey{{static_cast<uint8_t>(letter + 1), kLetterScanCodes[letter]}};
    }
    return std::nullopt;
}

std::optional<uint32_t> AfterCount(std::string_view name)
{
    constexpr std::string_view kAfter = "after ";
    if (!name.starts_with(kAfter))
        return std::nullopt;
    std::string_view digits = name.substr(kAfter.size());
    uint32_t count = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return count;
}

class Parser {
public:
    explicit Parser(std::string_view script) : m_script(script) {}

    ParsedScript Run()
    {
        while (m_index < m_script.size() && !m_result.error)
            ParseOne();
        if (!m_result.error && m_pendingAfter)
            Fail(m_afterPosition, "{after N} is not followed by a key");
        return std::move(m_result);
    }

private:
    void ParseOne()
    {
        ++m_position;
        char first = m_script[m_index];
        if (first == '{' && Peek(1) == '{') {
            m_index += 2;
            return Add(ScriptKey{{'{', 0}});
        }
        if (first == '}') {
            if (Peek(1) != '}')
                return Fail(m_position, "unbalanced '}' (type a brace as }})");
            m_index += 2;
            return Add(ScriptKey{{'}', 0}});
        }
        if (first == '{')
            return ParseName();
        if (first == '\r' || first == '\n') {
            m_index += (first == '\r' && Peek(1) == '\n') ? 2 : 1;
            return Add(ScriptKey{kEnter});
        }
        if (first == '\t') {
            ++m_index;
            return Add(ScriptKey{kTab});
        }
        ParseCharacter();
    }

    void ParseName()
    {
        size_t close = m_script.find_first_of("{}", m_index + 1);
        if (close == std::string_view::npos || m_script[close] != '}')
            return Fail(m_position, "unbalanced '{' (type a brace as {{)");
        std::string_view name = m_script.substr(m_index + 1, close - m_index - 1);
        size_t namePosition = m_position;
        m_position += close - m_index;
        m_index = close + 1;
        if (auto count = AfterCount(name)) {
            if (m_pendingAfter)
                return Fail(namePosition, "two {after N} in a row");
            m_pendingAfter = count;
            m_afterPosition = namePosition;
            return;
        }
        if (auto key = LookUpName(name))
            return Add(*key);
        Fail(namePosition, "unknown key {" + std::string(name) + "}");
    }

    void ParseCharacter()
    {
        auto character = DecodeUtf8Character(m_script, m_index);
        if (!character)
            return Fail(m_position, "not UTF-8");
        if (*character < 32)
            return Fail(m_position, "a control character: write it as a named key");
        auto code = UnicodeToPcChar(*character);
        if (!code)
            return Fail(m_position, "a character the PC keyboard cannot type");
        Add(ScriptKey{{*code, 0}});
    }

    void Add(ScriptKey key)
    {
        key.afterBlocks = m_pendingAfter;
        m_pendingAfter.reset();
        m_result.keys.push_back(key);
    }

    void Fail(size_t position, std::string message) { m_result.error = ScriptError{position, std::move(message)}; }

    char Peek(size_t ahead) const
    {
        return m_index + ahead < m_script.size() ? m_script[m_index + ahead] : '\0';
    }

    std::string_view m_script;
    size_t m_index = 0;     // in bytes
    size_t m_position = 0;  // in characters, of the one being parsed
    std::optional<uint32_t> m_pendingAfter;
    size_t m_afterPosition = 0;
    ParsedScript m_result;
};

} // namespace

ParsedScript ParseKeyScript(std::string_view script)
{
    return Parser{script}.Run();
}
