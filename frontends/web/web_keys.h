#pragma once

// The page's keyboard: a browser key press (its KeyboardEvent code, key and modifiers) becomes the
// entry a PC keyboard puts in its type-ahead buffer, or one of the page's own actions. The page asks
// here for every key, so that the browser and the desktop viewer share one PC key table (pc_keys.h).

#include <cstdint>
#include <string_view>

#include "frontends/pc/key_mapping.h"
#include "frontends/pc/pc_keys.h"
#include "machine/machine.h"

enum class WebKeyAction : uint8_t {
    None,  // the browser keeps the key
    Type,
    CtrlBreak,
    ToggleFullscreen,
};

struct WebKey {
    WebKeyAction action = WebKeyAction::None;
    KeyEntry key{};
};

// The PC key at the press's place (letters by what they type; the keypad's navigation keys without
// NumLock), the modifiers held, and whether it is Pause or Scroll Lock.
KeyPress WebKeyPress(std::string_view code, std::string_view key, PcModifiers held);

// code is KeyboardEvent.code (the key's place), key is KeyboardEvent.key (the character it types, in
// UTF-8, or its name, which follows NumLock on the keypad). Keys that type a character type the
// character the layout gives, but with Ctrl or Alt, where the PC gives codes of its own.
WebKey MapWebKey(std::string_view code, std::string_view key, PcModifiers held);
