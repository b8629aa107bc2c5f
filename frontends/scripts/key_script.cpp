#include "frontends/scripts/key_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>

#include "frontends/pc/pc_charset.h"
#include "frontends/pc/pc_keys.h"
#include "frontends/pc/shown_text.h"

namespace {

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
    for (;;) {
        // std::find_if, not the ranges one: em++'s library (clang 14) lacks std::ranges::find_if.
        auto modifier = std::find_if(kModifierNames.begin(), kModifierNames.end(),
                                     [&](auto& m) { return name.starts_with(m.prefix); });
        if (modifier == kModifierNames.end())
            break;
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

constexpr std::string_view kAfter = "after";
constexpr std::string_view kAt = "at";
constexpr std::string_view kPace = "pace";

bool NamesAPause(std::string_view name) { return name == kAfter || name.starts_with("after "); }
bool NamesATime(std::string_view name) { return name == kAt || name.starts_with("at "); }
bool NamesAPace(std::string_view name) { return name == kPace || name.starts_with("pace "); }

constexpr int kFractionDigits = 9;  // picoseconds in a millisecond's decimals

// Digits only, the whole of text, as a number.
std::optional<int64_t> Digits(std::string_view text)
{
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The T of {at T}, in picoseconds: milliseconds, digits with up to nine decimals after a point, no
// later than the clock's latest time.
std::optional<int64_t> AtTime(std::string_view name)
{
    const std::string_view number = name.substr(std::min(name.size(), kAt.size() + 1));
    const size_t point = number.find('.');
    const auto whole = Digits(number.substr(0, point));
    if (!whole || *whole > kLatestClockPicoseconds / kPicosecondsPerMillisecond)
        return std::nullopt;
    int64_t fraction = 0;
    if (point != std::string_view::npos) {
        std::string decimals{number.substr(point + 1)};
        if (decimals.empty() || decimals.size() > kFractionDigits)
            return std::nullopt;
        decimals.resize(kFractionDigits, '0');
        const auto parsed = Digits(decimals);
        if (!parsed)
            return std::nullopt;
        fraction = *parsed;
    }
    if (fraction > kLatestClockPicoseconds - *whole * kPicosecondsPerMillisecond)
        return std::nullopt;
    return *whole * kPicosecondsPerMillisecond + fraction;
}

std::string LatestClockText() { return MillisecondsText(kLatestClockPicoseconds); }

// What {pace P} may name: fast, then each preset.
std::string PaceEntryNames()
{
    std::string names{kFastPace};
    for (const PacePreset& preset : kPacePresets)
        names += ", " + std::string{preset.name};
    return names;
}

// The N of {after N}: digits only, no sign, in the range a block count has.
std::optional<uint32_t> AfterCount(std::string_view name)
{
    std::string_view digits = name.substr(std::min(name.size(), kAfter.size() + 1));
    uint32_t count = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return count;
}

// How many characters a name is, as a message counts them: a byte that is not UTF-8 counts as one.
size_t CharacterCount(std::string_view text)
{
    size_t characters = 0;
    for (size_t index = 0; index < text.size(); ++characters)
        DecodeUtf8Character(text, index);
    return characters;
}

// A name as a message may show it: what the PC's character set has as itself, anything else (control
// and other unprintable characters, bytes that are not UTF-8) escaped, so that a script cannot reach the
// terminal; only the first kShownNameLength characters.
constexpr size_t kShownNameLength = 40;

// The PC's own characters but the backslash, which an escape starts with.
bool PcShowsAsItself(char32_t character)
{
    const auto code = UnicodeToPcChar(character);
    return code && *code >= 32 && *code != 127 && character != U'\\';
}

std::string ShownName(std::string_view name)
{
    size_t end = 0;
    for (size_t characters = 0; end < name.size() && characters < kShownNameLength; ++characters)
        DecodeUtf8Character(name, end);
    return ShownText(name.substr(0, end), &PcShowsAsItself) + (end < name.size() ? "..." : "");
}

class Parser {
public:
    Parser(std::string_view text, bool keepKeys) : script(text), keep(keepKeys) {}

    size_t KeysParsed() const { return parsedKeys; }
    void Reserve(size_t keys) { result.keys.reserve(keys); }

    ParsedScript Run()
    {
        while (index < script.size() && !result.error)
            ParseOne();
        if (!result.error && (pendingAfter || pendingAt))
            Fail(afterPosition, "{after N} or {at T} is not followed by a key");
        return std::move(result);
    }

private:
    void ParseOne()
    {
        ++position;
        char first = script[index];
        if (first == '{' && Peek(1) == '{') {
            index += 2;
            return Add(ScriptKey{{'{', 0}});
        }
        if (first == '}') {
            if (Peek(1) != '}')
                return Fail(position, "unbalanced '}' (type a brace as }})");
            index += 2;
            return Add(ScriptKey{{'}', 0}});
        }
        if (first == '{')
            return ParseName();
        if (first == '\r' || first == '\n') {
            index += (first == '\r' && Peek(1) == '\n') ? 2 : 1;
            return Add(ScriptKey{kEnter});
        }
        if (first == '\t') {
            ++index;
            return Add(ScriptKey{kTab});
        }
        ParseCharacter();
    }

    void ParseName()
    {
        size_t close = script.find_first_of("{}", index + 1);
        if (close == std::string_view::npos || script[close] != '}')
            return Fail(position, "unbalanced '{' (type a brace as {{)");
        std::string_view name = script.substr(index + 1, close - index - 1);
        size_t namePosition = position;
        position += CharacterCount(name) + 1;  // the name and its '}'
        index = close + 1;
        if (NamesAPause(name)) {
            auto count = AfterCount(name);
            if (!count) {
                return Fail(namePosition,
                            "{after N} needs a whole number from 0 to " +
                                std::to_string(std::numeric_limits<uint32_t>::max()));
            }
            if (pendingAfter || pendingAt)
                return Fail(namePosition, "two of {after N} and {at T} for one key");
            pendingAfter = count;
            afterPosition = namePosition;
            return;
        }
        if (NamesAPace(name)) {
            auto pace = PaceEntry(name.substr(std::min(name.size(), kPace.size() + 1)));
            if (!pace)
                return Fail(namePosition, "{pace P} names one of " + PaceEntryNames());
            return Add(*pace);
        }
        if (NamesATime(name)) {
            auto time = AtTime(name);
            if (!time) {
                return Fail(namePosition,
                            "{at T} needs milliseconds from 0 to " + LatestClockText() + ", with up to " +
                                std::to_string(kFractionDigits) + " decimals");
            }
            if (pendingAfter || pendingAt)
                return Fail(namePosition, "two of {after N} and {at T} for one key");
            Keep(ClockEntryAt(*time));
            pendingAt = true;
            afterPosition = namePosition;
            return;
        }
        if (auto key = LookUpName(name))
            return Add(*key);
        Fail(namePosition, "unknown key {" + ShownName(name) + "}, or one a PC keyboard gives no code for");
    }

    void ParseCharacter()
    {
        const size_t start = index;
        auto character = DecodeUtf8Character(script, index);
        if (!character)
            return Fail(position, "not UTF-8, at byte " + std::to_string(start + 1));
        if (*character < 32)
            return Fail(position, "a control character: write it as a named key");
        auto code = UnicodeToPcChar(*character);
        if (!code)
            return Fail(position, "a character the PC keyboard cannot type");
        Add(ScriptKey{{*code, 0}});
    }

    void Add(ScriptKey key)
    {
        if (pendingAfter) {
            key.timing = ScriptTiming::AfterBlocks;
            key.afterBlocks = *pendingAfter;
        }
        pendingAfter.reset();
        pendingAt = false;
        Keep(key);
    }

    void Keep(const ScriptKey& key)
    {
        ++parsedKeys;
        if (keep)
            result.keys.push_back(key);
    }

    void Fail(size_t at, std::string message) { result.error = ScriptError{at, std::move(message)}; }

    char Peek(size_t ahead) const { return index + ahead < script.size() ? script[index + ahead] : '\0'; }

    std::string_view script;
    bool keep;  // or only count them
    size_t parsedKeys = 0;
    size_t index = 0;     // in bytes
    size_t position = 0;  // in characters, of the one being parsed
    std::optional<uint32_t> pendingAfter;
    bool pendingAt = false;  // a clock entry is kept, its key not yet
    size_t afterPosition = 0;
    ParsedScript result;
};

}  // namespace

// Counted first, so that a long script's keys take no more room than they need.
ParsedScript ParseKeyScript(std::string_view script)
{
    Parser counting{script, false};
    ParsedScript counted = counting.Run();
    if (counted.error)
        return counted;
    Parser parser{script, true};
    parser.Reserve(counting.KeysParsed());
    return parser.Run();
}

std::optional<ScriptKey> PaceEntry(std::string_view name)
{
    if (name == kFastPace)
        return ScriptKey{.pace = &kFastPace};
    if (const PacePreset* preset = PacePresetNamed(name))
        return ScriptKey{.pace = &preset->name};
    return std::nullopt;
}

std::optional<std::string> ScriptKeyText(const ScriptKey& key)
{
    if (IsClockEntry(key))
        return "{at " + MillisecondsText(key.atPicoseconds) + "}";
    std::string text;
    if (key.timing == ScriptTiming::AfterBlocks) {
        text += "{after ";
        text += std::to_string(key.afterBlocks);
        text += '}';
    }
    if (IsPaceEntry(key)) {
        text += "{pace ";
        text += *key.pace;
        text += '}';
        return text;
    }
    if (key.ctrlBreak) {
        text += "{Ctrl-Break}";
        return text;
    }
    if (key.key == kEnter) {
        text += '\n';
        return text;
    }
    // A character without its key (as Alt and the keypad's digits type it) is its glyph, which reads
    // back as that character: below 32 too, where the PC's character set has pictures.
    if (key.key.scanCode == 0 && key.key.character != 0) {
        if (key.key.character == '{' || key.key.character == '}')
            text += static_cast<char>(key.key.character);
        AppendUtf8(text, PcCharToUnicode(key.key.character));
        return text;
    }
    auto name = NameOfCode(key.key);
    if (!name)
        return std::nullopt;
    text += '{';
    text += *name;
    text += '}';
    return text;
}

std::string MillisecondsText(int64_t picoseconds)
{
    std::string text = std::to_string(picoseconds / kPicosecondsPerMillisecond);
    std::string fraction = std::to_string(picoseconds % kPicosecondsPerMillisecond);
    fraction.insert(0, kFractionDigits - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}
