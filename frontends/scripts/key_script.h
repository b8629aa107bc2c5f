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

// When a script's entry comes. {at T} is an entry of its own, before the key it times.
enum class ScriptTiming : uint8_t {
    WhenWaited,   // the key, once the program has taken the keys before it and waits or looks for one
    AfterBlocks,  // {after N}: the key while a picture is drawn, once it has drawn N blocks
    Clock,        // {at T}: no key, the next key's time on the machine's clock
};

// Each field holds one thing, so that the entries stay small: a key a picture's blocks time, or the
// time of a clock entry.
struct ScriptKey {
    KeyEntry key{};
    bool ctrlBreak = false;
    ScriptTiming timing = ScriptTiming::WhenWaited;
    uint32_t afterBlocks = 0;     // ScriptTiming::AfterBlocks
    uint32_t atMilliseconds = 0;  // ScriptTiming::Clock
};

constexpr bool IsClockEntry(const ScriptKey& key) { return key.timing == ScriptTiming::Clock; }
constexpr ScriptKey ClockEntryAt(uint32_t milliseconds)
{
    return {.timing = ScriptTiming::Clock, .atMilliseconds = milliseconds};
}
constexpr int64_t ClockEntryPicoseconds(const ScriptKey& entry)
{
    return int64_t{entry.atMilliseconds} * kPicosecondsPerMillisecond;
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
