#pragma once

// The viewer's state and its jobs, one file each: the window (display.cpp), its events (events.cpp),
// and the system's calls the desktop viewer makes with the start (window.cpp). The viewer's life and
// the window's own keys are the desktop viewer's (frontends/desktop).

#include <SDL.h>

#include <cstdint>

#include "frontends/desktop/desktop_viewer.h"
#include "frontends/sdl/bell.h"
#include "frontends/sdl/display.h"

struct Viewer {
    DesktopViewer desktop;
    Screen screen;
    Bell bell{};
};

// Handles the events waiting, or when there are none waits for one until the time and handles it;
// true when it handled any.
bool HandleEvents(Viewer& viewer, uint64_t deadline);

// From now on SIGHUP (the terminal the viewer was started from closed) does what SIGTERM does: the
// program ends as when the window is closed, and the movie being recorded is written.
void EndOnHangUp();
