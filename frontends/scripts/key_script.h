#pragma once

// Key scripts, the one text form of a run's keys: the headless runner types them, the viewer records
// its sessions in them and the page's links carry them. Characters type themselves, {Name} types a
// named key, {after N} makes the next key stop a picture after N blocks, {at T} delivers the next key
// at T milliseconds of the machine's clock (to the picosecond: up to nine decimals), {pace P} changes
// the pace there as a key would be met there, {{ and }} type braces.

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

// Each field holds one thing: a key a picture's blocks time, the time of a clock entry, or the pace of
// a pace entry (timed as a key is, and typing none).
struct ScriptKey {
    KeyEntry key{};
    bool ctrlBreak = false;
    ScriptTiming timing = ScriptTiming::WhenWaited;
    uint32_t afterBlocks = 0;                // ScriptTiming::AfterBlocks
    int64_t atPicoseconds = 0;               // ScriptTiming::Clock
    const std::string_view* pace = nullptr;  // a pace entry: kFastPace or a preset's name, in its table
};

constexpr bool IsClockEntry(const ScriptKey& key) { return key.timing == ScriptTiming::Clock; }
constexpr bool IsPaceEntry(const ScriptKey& key) { return key.pace != nullptr; }
constexpr ScriptKey ClockEntryAt(int64_t picoseconds)
{
    return {.timing = ScriptTiming::Clock, .atPicoseconds = picoseconds};
}
constexpr int64_t ClockEntryPicoseconds(const ScriptKey& entry) { return entry.atPicoseconds; }
// The entry that changes to the pace of that name (fast or a preset's), or nothing.
std::optional<ScriptKey> PaceEntry(std::string_view name);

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
// name in braces, after its {after N}; {pace P} for a pace entry, {at T} for a clock entry. Nothing for
// a key no script can type.
std::optional<std::string> ScriptKeyText(const ScriptKey& key);

// Milliseconds of the machine's clock as scripts and timelines write them: whole ones without a point,
// else as few decimals as the value needs (down to the picosecond), so that they read back exactly.
std::string MillisecondsText(int64_t picoseconds);
