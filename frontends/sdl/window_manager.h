#pragma once

// Whether a window manager looks after the window: on X11 without one, SDL's full screen only tells
// SDL the window is the screen's size, and the viewer sizes the window itself. One file per system,
// chosen by the build: window_manager_x11.cpp, window_manager_other.cpp.

#include <SDL.h>

bool WindowManagerRuns(SDL_Window* window);
