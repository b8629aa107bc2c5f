#pragma once

// Keys for a program run on the caller's thread: each time the program reads a key from an empty
// type-ahead buffer, the next key of the script is typed (or Ctrl-Break pressed). A read past the
// script's end throws ScriptUsedUp.

#include <string_view>
#include <vector>

#include "machine/machine.h"

struct ScriptUsedUp {};

struct ScriptedKey {
    KeyEntry key;
    bool ctrlBreak = false;
};

struct KeyScript {
    Machine& machine;
    std::vector<ScriptedKey> keys;
    size_t next = 0;
};

inline void TypeNextScriptedKey(void* context, KeyboardCall call)
{
    auto& script = *static_cast<KeyScript*>(context);
    if (call != KeyboardCall::Read)
        return;
    if (!TypeAheadEmpty(script.machine))
        return;
    if (script.next == script.keys.size())
        throw ScriptUsedUp{};
    const ScriptedKey& next = script.keys[script.next++];
    if (next.ctrlBreak)
        PressCtrlBreak(script.machine);
    else
        TypeKey(script.machine, next.key);
}

inline void FollowScript(Machine& machine, KeyScript& script)
{
    SetKeyboardObserver(machine, {&script, &TypeNextScriptedKey});
}

// Keys with characters, one per byte.
inline std::vector<ScriptedKey> Typed(std::string_view text)
{
    std::vector<ScriptedKey> keys;
    for (char character : text)
        keys.push_back({{static_cast<uint8_t>(character), 0}});
    return keys;
}
