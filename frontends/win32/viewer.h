#pragma once

// The viewer's state and its jobs, one file each: the window (display.cpp), the keyboard
// (win32_keys.cpp), the beep (bell.cpp), the window's messages (messages.cpp), and the system's calls
// the desktop viewer makes with the start (window.cpp). The viewer's life and the window's own keys
// are the desktop viewer's (frontends/desktop).

#include <windows.h>

#include <cstdint>

#include "frontends/desktop/desktop_viewer.h"
#include "frontends/win32/bell.h"
#include "frontends/win32/display.h"

struct Viewer {
    DesktopViewer desktop;
    Screen screen;
    Bell bell{};
};

// What a console's Ctrl+C or Ctrl+Break, or closing the console, posts to the window.
inline constexpr UINT kConsoleBreakMessage = WM_APP + 1;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Handles the messages waiting, or when there are none waits for some until the time and handles them;
// true when it handled any.
bool HandleMessages(uint64_t deadline);

// Milliseconds since the system started.
uint64_t NowMs();
