/*
 * Turns script text into keys and keys back into script text. Parser takes one item at a time
 * until the text ends or an error is set; each key goes through Add, which attaches a waiting
 * {after N}. ScriptKeyText goes the other way and asks NameOfCode for keys that are not plain
 * characters. Both directions use the same modifier table, so a change to a prefix there reaches
 * reader and writer together.
 */
#include "frontends/shared/key_script.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "frontends/shared/pc_charset.h"
#include "frontends/shared/pc_keys.h"

namespace {

// The member pointer ties a prefix to the flag it sets, so one loop serves all the modifiers.
struct ModifierName {
    std::string_view prefix;
    bool PcModifiers::*flag;
};

constexpr std::array kModifierNames{
    ModifierName{"Shift-", &PcModifiers::shift},
    ModifierName{"Ctrl-", &PcModifiers::ctrl},
    ModifierName{"Alt-", &PcModifiers::alt},
};

// A key's name with its modifiers in front ("Ctrl-Home", "Alt-X"), and Ctrl-Break.
std::optional<ScriptKey> LookUpName(std::string_view name)
{
    if (name == "Ctrl-Break")
        return ScriptKey{{0, 0}, true};
    PcModifiers modifiers;
    // Strips one prefix per turn, in whatever order they come: "Ctrl-Home" sets ctrl and leaves
    // "Home" for the key lookup.
    for (;;) {
        // std::find_if, not the ranges one: em++'s library (clang 14) lacks std::ranges::find_if.
        auto modifier = std::find_if(kModifierNames.begin(), kModifierNames.end(),
                                     [&](auto& m) { return name.starts_with(m.prefix); });
        if (modifier == kModifierNames.end())
            break;
        // The same modifier twice, as in "Ctrl-Ctrl-Home", makes the name unknown.
        if (modifiers.*modifier->flag)
            return std::nullopt;
        modifiers.*modifier->flag = true;
        name.remove_prefix(modifier->prefix.size());
    }
    auto key = PcKeyNamed(name);
    if (!key)
        return std::nullopt;
    auto entry = PcKeyEntry(*key, modifiers);
    if (!entry)
        return std::nullopt;
    return ScriptKey{*entry};
}

// The name, with the one modifier it takes, of the key that gives the code.
std::optional<std::string> NameOfCode(KeyEntry code)
{
    // Searches by trying: each key bare, then with one modifier at a time. Where several keys give
    // the same code the first in PcKey order wins, and a code that needs two modifiers is not
    // found.
    for (int index = 0; index < kPcKeyCount; ++index) {
        auto key = static_cast<PcKey>(index);
        if (PcKeyEntry(key, kNoModifiers) == code)
            return std::string{PcKeyName(key)};
        for (const auto& modifier : kModifierNames) {
            PcModifiers held;
            held.*modifier.flag = true;
            if (PcKeyEntry(key, held) == code) {
                std::string name{modifier.prefix};
                name += PcKeyName(key);
                return name;
            }
        }
    }
    return std::nullopt;
}

// Anything but "after " and a whole number that fits 32 bits gives nothing, and ParseName then
// tries it as a key name; "{after x}" is therefore reported as an unknown key.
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

// Holds the state of one parse. A count read from {after N} waits in m_pendingAfter until the next
// key takes it. Run moves the result out, so a parser serves for one run.
class Parser {
public:
    explicit Parser(std::string_view script) : m_script(script) {}

    ParsedScript Run()
    {
        while (m_index < m_script.size() && !m_result.error)
            ParseOne();
        // Checked when no other error is set, so the first error found is the one reported.
        if (!m_result.error && m_pendingAfter)
            Fail(m_afterPosition, "{after N} is not followed by a key");
        return std::move(m_result);
    }

private:
    void ParseOne()
    {
        ++m_position;
        char first = m_script[m_index];
        // Tested before the single brace, which would otherwise open a name.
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
            // "\r\n" is one Enter, and so is either character alone.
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
        // Looks for either brace, so a "{" inside a name is reported as unbalanced instead of
        // becoming part of it.
        size_t close = m_script.find_first_of("{}", m_index + 1);
        if (close == std::string_view::npos || m_script[close] != '}')
            return Fail(m_position, "unbalanced '{' (type a brace as {{)");
        std::string_view name = m_script.substr(m_index + 1, close - m_index - 1);
        // Errors point at the opening brace, while m_position moves on to the closing one: for
        // "{Home}" at the start, 1 is kept and m_position becomes 6.
        size_t namePosition = m_position;
        m_position += close - m_index;
        m_index = close + 1;
        if (auto count = AfterCount(name)) {
            if (m_pendingAfter)
                return Fail(namePosition, "two {after N} in a row");
            // No key is added yet; the position is kept for the error Run gives if none follows.
            m_pendingAfter = count;
            m_afterPosition = namePosition;
            return;
        }
        if (auto key = LookUpName(name))
            return Add(*key);
        Fail(namePosition, "unknown key {" + std::string(name) + "}, or one a PC keyboard gives no code for");
    }

    void ParseCharacter()
    {
        // Nothing else here moves m_index, so the decoder has to step it past the character or Run
        // would not end.
        auto character = DecodeUtf8Character(m_script, m_index);
        if (!character)
            return Fail(m_position, "not UTF-8");
        // Line ends and tabs were taken in ParseOne; other control characters, such as Escape,
        // need their name in braces.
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
        // Cleared once used, so a count applies to one key.
        m_pendingAfter.reset();
        m_result.keys.push_back(key);
    }

    // Sets the error without stopping anything: callers return at once, and Run's loop then ends.
    void Fail(size_t position, std::string message) { m_result.error = ScriptError{position, std::move(message)}; }

    // Past the end it gives a zero character, which matches no brace or line end, so callers need
    // no length check.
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

std::optional<std::string> ScriptKeyText(const ScriptKey& key)
{
    std::string text;
    // Written first, because the parser gives a count to the key after it.
    if (key.afterBlocks) {
        text += "{after ";
        text += std::to_string(*key.afterBlocks);
        text += '}';
    }
    // A break carries an empty key code, so it has to be settled before the code is looked at.
    if (key.ctrlBreak) {
        text += "{Ctrl-Break}";
        return text;
    }
    if (key.key == kEnter) {
        text += '\n';
        return text;
    }
    if (key.key.scanCode == 0 && key.key.character >= 32) {
        // Puts a brace in front of the brace added below, giving the doubled form the parser reads
        // as one.
        if (key.key.character == '{' || key.key.character == '}')
            text += static_cast<char>(key.key.character);
        AppendUtf8(text, PcCharToUnicode(key.key.character));
        return text;
    }
    auto name = NameOfCode(key.key);
    // A key without a name gives nothing at all; the {after N} already in the text is dropped with
    // it.
    if (!name)
        return std::nullopt;
    text += '{';
    text += *name;
    text += '}';
    return text;
}
