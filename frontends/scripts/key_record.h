#pragma once

// A session becomes a key script: the viewer writes every key it hands the program, in the headless
// runner's syntax, so that mandel48-headless replays the session to the same pictures.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/scripts/key_script.h"
#include "machine/machine.h"

// The script key that gives the program the key at the same moment. One that came while the program
// waited for a key is plain. One that came while it worked (a picture being drawn) is {after N}, N the
// program's tests for a key since it took the last one, so the replay stops the picture at the same
// block. One behind keys still waiting is {after 0}: the program meets it at its first test after
// taking those, or when it next waits.
ScriptKey RecordedKey(KeyEntry key, bool ctrlBreak, KeyArrival arrival);
// A pace change is written as a key would be at that moment ({pace P}, after {after N} or {at T} while
// the program works): it lands where a key typed then would be met.

enum class SessionChange : uint8_t { None, Appended, Replaced };

// Adds a key the program got to the session. A key dropped by a full buffer never reached the
// program: None. Ctrl-Break acts at once, not in its turn: the program ends at its next read, and the
// keys still waiting are lost with the first of them. A replay delivers keys one at a time, so the
// break takes the place of those keys, even when the full buffer dropped its entry: Replaced. On a
// clock kept to the wall clock (timed), a key that came while the program drew comes after {at T},
// T the machine's time it came at (the arrival's, to the picosecond), instead of {after N}; its replay
// keeps the same paces.
SessionChange AddToSession(std::vector<ScriptKey>& session, KeyEntry key, bool ctrlBreak, KeyArrival arrival,
                           bool timed = false);
// A pace change (paceName: fast or a preset's) at the arrival ChangePace gave.
void AddPaceToSession(std::vector<ScriptKey>& session, std::string_view paceName, KeyArrival arrival, bool timed);

std::string SessionScript(const std::vector<ScriptKey>& session);

struct KeyRecorder {
    std::string path;
    std::FILE* file = nullptr;  // the keys so far, each added as it comes; none once recording stopped
    std::vector<ScriptKey> session;
    std::optional<std::string> failure = std::nullopt;  // why recording stopped
};

// Nothing, with a line on standard error, when the file cannot be written.
std::optional<KeyRecorder> OpenKeyRecorder(const std::string& path);

// Written at once, so that the script is whole however the viewer ends. A write that fails (a full
// disk) stops the recording, with one line on standard error, and the file keeps the keys written
// before; true for the key that stopped it, so that the window can say so too.
bool RecordKey(KeyRecorder& recorder, KeyEntry key, bool ctrlBreak, KeyArrival arrival, bool timed = false);
bool RecordPace(KeyRecorder& recorder, std::string_view paceName, KeyArrival arrival, bool timed);

// Closes the file and, unless recording stopped, writes the session whole in its final form.
void CloseKeyRecorder(KeyRecorder& recorder);
