#pragma once

// The window's keyboard on Windows: key messages name the PC key for the shared key mapping, and
// character messages type the character the keyboard layout gives.

#include <windows.h>

#include <optional>

#include "frontends/desktop/window_keys.h"
#include "frontends/pc/key_mapping.h"
#include "machine/machine.h"

// A WM_KEYDOWN or WM_SYSKEYDOWN: its virtual key, its lParam (the PC's scan code in bits 16 to 23) and
// the modifiers held.
KeyPress Win32KeyPress(WPARAM virtualKey, LPARAM flags, PcModifiers held);

// What a WM_KEYDOWN or WM_SYSKEYDOWN is to the window: F11 and F12 its own, the rest through the
// shared key mapping (PrintScreen comes only as its release, a window key of its own).
WindowKey Win32WindowKey(WPARAM virtualKey, LPARAM flags, PcModifiers held);

// The modifiers held now, as the message being handled found them.
PcModifiers ModifiersHeld();

// The key is a modifier alone (Shift, Ctrl, Alt, the Windows keys, the lock keys).
bool IsModifierKey(WPARAM virtualKey);

// One UTF-16 unit of a WM_CHAR as the PC key that types it; nothing for control characters (their
// keys come as key presses), halves of surrogate pairs and characters the PC set lacks.
std::optional<KeyEntry> Win32CharacterKey(WPARAM unit);
