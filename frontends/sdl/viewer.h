#pragma once

// The viewer's state and its jobs, one file each: the window (display.cpp), the events while the
// program runs (events.cpp), the ending (ending.cpp), and the host functions with the start
// (window.cpp).

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "frontends/captures/captures.h"
#include "frontends/sdl/bell.h"
#include "frontends/sdl/display.h"
#include "frontends/session/host_session.h"
#include "frontends/session/host_settings.h"

struct Viewer {
    const HostSettings& settings;
    Screen screen;
    HostSession session;
    Bell bell{};
    Captures captures{};
    bool textReplaced = false;  // the last key press typed what its text input would
};

// Waits for the window's next event until the time; false when none came.
bool WaitEventUntil(SDL_Event& event, uint64_t deadline);

// Handles the window's events until the time, or until an event leaves less than a display frame.
void HandleEventsUntil(Viewer& viewer, uint64_t deadline);

// F12: starts a movie of what the window shows, or writes the one recording; while it records, the
// title says where it goes.
void StartOrStopMovie(Viewer& viewer);

// After the program's end with standard output: the last screen with that output, until a key or
// closing the window.
void ShowTheEnding(Viewer& viewer);
