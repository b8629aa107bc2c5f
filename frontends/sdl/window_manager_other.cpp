#include "frontends/sdl/window_manager.h"

// Where SDL does not draw through X11, the system's own full screen works.
bool WindowManagerRuns(SDL_Window*) { return true; }
