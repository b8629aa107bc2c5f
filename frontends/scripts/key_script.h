#pragma once

// Key scripts, the one text form of a run's keys: the headless runner types them, the viewer records
// its sessions in them and the page's links carry them. Characters type themselves, {Name} types a
// named key, {after N} makes the next key stop a picture after N blocks, {at T} delivers the next key
// at T milliseconds of the machine's clock, {{ and }} type braces.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

struct ScriptKey {
    KeyEntry key{};
    bool ctrlBreak = false;
    // Deliver while a picture is drawn, once it has drawn this many blocks.
    std::optional<uint32_t> afterBlocks = std::nullopt;
};

// {at T} is an entry of its own, before the key it times, so that every key keeps its small size: the
// key no PC key gives (character and scan code 255) with T in milliseconds where a key has its pause.
inline constexpr KeyEntry kClockEntry{0xFF, 0xFF};
constexpr bool IsClockEntry(const ScriptKey& key) { return key.key == kClockEntry && !key.ctrlBreak; }
constexpr ScriptKey ClockEntryAt(uint32_t milliseconds) { return {kClockEntry, false, milliseconds}; }
constexpr int64_t ClockEntryPicoseconds(const ScriptKey& entry)
{
    return int64_t{entry.afterBlocks.value_or(0)} * kPicosecondsPerMillisecond;
}

struct ScriptError {
    size_t position;  // 1-based, in characters of the script
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptKey> keys;
    std::optional<ScriptError> error;
};

// A line end (in a keys file) types Enter.
ParsedScript ParseKeyScript(std::string_view script);

// The script text that types the key again: the character itself, a line end for Enter or the key's
// name in braces, after its {after N}; {at T} for a clock entry. Nothing for a key no script can type.
std::optional<std::string> ScriptKeyText(const ScriptKey& key);
