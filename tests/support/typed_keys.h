#pragma once

// Keys for tests that run the program, or a part of it, on the caller's thread with nothing but the machine:
// each key is typed when the program reads one from an empty type-ahead buffer, or idles waiting for
// one; a read past the last key throws KeysUsedUp.

#include <string_view>
#include <vector>

#include "machine/machine.h"

struct TypedKey {
    KeyEntry key{};
    bool ctrlBreak = false;
};

inline constexpr TypedKey kCtrlBreak{kBreakEntry, true};

// Keys with characters, one per byte.
inline std::vector<TypedKey> Typed(std::string_view text)
{
    std::vector<TypedKey> keys;
    for (char character : text)
        keys.push_back({{static_cast<uint8_t>(character), 0}});
    return keys;
}

inline std::vector<TypedKey> operator+(std::vector<TypedKey> keys, const std::vector<TypedKey>& more)
{
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

struct KeysUsedUp {};

struct TypedKeyboard {
    Machine& machine;
    std::vector<TypedKey> keys;
    size_t nextKey = 0;
};

// The observer: before a read or an idle wait with nothing typed ahead, the next key.
inline void TypeWhenWaited(void* context, KeyboardCall call)
{
    auto& keyboard = *static_cast<TypedKeyboard*>(context);
    if (call == KeyboardCall::Test || !TypeAheadEmpty(keyboard.machine))
        return;
    if (keyboard.nextKey == keyboard.keys.size())
        throw KeysUsedUp{};
    const TypedKey& key = keyboard.keys[keyboard.nextKey++];
    if (key.ctrlBreak)
        PressCtrlBreak(keyboard.machine);
    else
        TypeKey(keyboard.machine, key.key);
}

// Sets the machine's keyboard observer to type the keys on demand; the keyboard must outlive the run.
inline void TypeOnDemand(TypedKeyboard& keyboard)
{
    SetKeyboardObserver(keyboard.machine, {&keyboard, &TypeWhenWaited});
}
