#pragma once

// The viewer's state and its jobs, one file each: the window (display.cpp), the keyboard
// (win32_keys.cpp), the beep (bell.cpp), the window's messages (messages.cpp), and the host functions
// with the start (window.cpp).

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "frontends/captures/captures.h"
#include "frontends/session/host_session.h"
#include "frontends/session/host_settings.h"
#include "frontends/win32/bell.h"
#include "frontends/win32/display.h"

struct Viewer {
    const HostSettings& settings;
    Screen screen;
    HostSession session;
    Bell bell{};
    Captures captures{};
    bool textReplaced = false;  // the last key press typed what its character message would
    bool ending = false;        // the program has ended and its output shows: a key closes the window
    bool closing = false;
};

// What a console's Ctrl+C or Ctrl+Break, or closing the console, posts to the window.
inline constexpr UINT kConsoleBreakMessage = WM_APP + 1;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Handles the window's messages until the time, or until one leaves less than a display frame.
void HandleMessagesUntil(Viewer& viewer, uint64_t deadline);

// Milliseconds since the system started.
uint64_t NowMs();

// F12: starts a movie of what the window shows, or writes the one recording; while it records, the
// title says where it goes.
void StartOrStopMovie(Viewer& viewer);
