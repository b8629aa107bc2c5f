/*
 * Turns the text of a key script into a list of keys, or into the first error with its position.
 * Run calls ParseOne until the text ends or an error is set; ParseOne takes braces, line ends and
 * tabs itself and leaves names to ParseName and the rest to ParseCharacter. Keys go through Add,
 * which attaches a waiting {after N}, so "300{Enter}" gives four keys and "{after 5}{Esc}" gives
 * one.
 */
#include "frontends/key_script.h"

#include <array>
#include <charconv>

#include "frontends/pc_charset.h"
#include "frontends/pc_keys.h"

namespace {

struct NamedKey {
    std::string_view name;
    KeyEntry key;
};

constexpr std::array kNamedKeys{
    NamedKey{"Enter", kPcEnter},         NamedKey{"Esc", kPcEscape},
    NamedKey{"Backspace", kPcBackspace}, NamedKey{"Tab", kPcTab},
    NamedKey{"Home", {0, kScanHome}},    NamedKey{"Up", {0, kScanUp}},
    NamedKey{"PgUp", {0, kScanPageUp}},  NamedKey{"Left", {0, kScanLeft}},
    NamedKey{"Right", {0, kScanRight}},  NamedKey{"End", {0, kScanEnd}},
    NamedKey{"Down", {0, kScanDown}},    NamedKey{"PgDn", {0, kScanPageDown}},
    NamedKey{"Ins", {0, kScanInsert}},   NamedKey{"Del", {0, kScanDelete}},
};

std::optional<ScriptKey> LookUpName(std::string_view name)
{
    for (const auto& named : kNamedKeys) {
        if (named.name == name)
            return ScriptKey{named.key};
    }
    for (int number = 1; number <= 10; ++number) {
        // The scan codes run on from F1: F3 gives 59 + 3 - 1 = 61.
        if (name == "F" + std::to_string(number))
            return ScriptKey{{0, static_cast<uint8_t>(kScanF1 + number - 1)}};
    }
    // Has no code of its own: the key stays empty and the flag carries the meaning.
    if (name == "Ctrl-Break")
        return ScriptKey{{0, 0}, true};
    // Five characters of "Ctrl-" and one capital letter. Ctrl-C has index 2, which gives code 3
    // and scan code 0x2E.
    if (name.size() == 6 && name.starts_with("Ctrl-") && name[5] >= 'A' && name[5] <= 'Z') {
        return ScriptKey{PcCtrlLetter(name[5] - 'A')};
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
    // The digits must fill the rest of the name and fit 32 bits. "after 12x" gives nothing here,
    // and ParseName then reports it as an unknown key.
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
        // A count with no key after it is an error at the place of the {after N}, not at the end
        // of the script.
        if (!m_result.error && m_pendingAfter)
            Fail(m_afterPosition, "{after N} is not followed by a key");
        return std::move(m_result);
    }

private:
    void ParseOne()
    {
        ++m_position;
        char first = m_script[m_index];
        // Tested before the single '{', or a doubled brace would be taken for the start of a name.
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
            // CR LF counts as one Enter, so a file gives the same keys with either kind of line
            // end.
            m_index += (first == '\r' && Peek(1) == '\n') ? 2 : 1;
            return Add(ScriptKey{kPcEnter});
        }
        if (first == '\t') {
            ++m_index;
            return Add(ScriptKey{kPcTab});
        }
        ParseCharacter();
    }

    void ParseName()
    {
        // Looks for either brace, so "{Esc{Up}" fails at its first brace instead of reading
        // "Esc{Up" as a name.
        size_t close = m_script.find_first_of("{}", m_index + 1);
        if (close == std::string_view::npos || m_script[close] != '}')
            return Fail(m_position, "unbalanced '{' (type a brace as {{)");
        std::string_view name = m_script.substr(m_index + 1, close - m_index - 1);
        size_t namePosition = m_position;
        // The opening brace is already counted: "{Enter}" adds 6 here, 7 in all.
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
        // m_index is not moved in this method; passing the character is left to the decoder.
        auto character = DecodeUtf8Character(m_script, m_index);
        if (!character)
            return Fail(m_position, "not UTF-8");
        // Tab, CR and LF do not get here, since ParseOne has taken them.
        if (*character < 32)
            return Fail(m_position, "a control character: write it as a named key");
        auto code = UnicodeToPcChar(*character);
        if (!code)
            return Fail(m_position, "a character the PC keyboard cannot type");
        Add(ScriptKey{{*code, 0}});
    }

    // Clears the pending count, so {after N} applies to the next key alone.
    void Add(ScriptKey key)
    {
        key.afterBlocks = m_pendingAfter;
        m_pendingAfter.reset();
        m_result.keys.push_back(key);
    }

    // Setting the error is also what ends the loop in Run.
    void Fail(size_t position, std::string message) { m_result.error = ScriptError{position, std::move(message)}; }

    // Gives '\0' past the end, so ParseOne can look ahead without a length test.
    char Peek(size_t ahead) const { return m_index + ahead < m_script.size() ? m_script[m_index + ahead] : '\0'; }

    std::string_view m_script;
    size_t m_index = 0;     // in bytes
    size_t m_position = 0;  // in characters, of the one being parsed
    std::optional<uint32_t> m_pendingAfter;
    size_t m_afterPosition = 0;
    ParsedScript m_result;
};

}  // namespace

ParsedScript ParseKeyScript(std::string_view script) { return Parser{script}.Run(); }
