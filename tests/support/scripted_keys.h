#pragma once

// Keys for tests that run the program or a part of it on the caller's thread, followed by the headless
// runner's own script driver: each key is typed when the program reads one from an empty type-ahead
// buffer; a read past the script's end throws ScriptUsedUp.

#include <string_view>
#include <vector>

#include "frontends/headless_run.h"
#include "frontends/key_script.h"

inline constexpr ScriptKey kCtrlBreak{kBreakEntry, true};

// Keys with characters, one per byte.
inline std::vector<ScriptKey> Typed(std::string_view text)
{
    std::vector<ScriptKey> keys;
    for (char character : text)
        keys.push_back({{static_cast<uint8_t>(character), 0}});
    return keys;
}

inline std::vector<ScriptKey> operator+(std::vector<ScriptKey> keys, const std::vector<ScriptKey>& more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}
