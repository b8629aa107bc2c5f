#pragma once

// The window's keyboard: SDL key and text-input events become the entries a PC keyboard puts in its
// type-ahead buffer. A few keys belong to the window itself and never reach the program.

#include <SDL.h>

#include <string_view>
#include <vector>

#include "frontends/desktop/window_keys.h"
#include "frontends/pc/key_mapping.h"
#include "machine/machine.h"

// The PC key at the press's place (letters by what they type; the keypad's navigation keys without
// NumLock) and the modifiers held.
KeyPress SdlKeyPress(const SDL_Keysym& key);

// A key press or its auto-repeat, as the PC keyboard's standard read gives it. Keys that type a
// character are left to the text input, but with Ctrl or Alt (Ctrl+A, Alt+1), where the PC gives
// codes of its own.
WindowKey MapKeyDown(const SDL_Keysym& key);

// The characters of one text-input event as PC keys; characters the PC set lacks are dropped.
std::vector<KeyEntry> MapTextInput(std::string_view utf8);
