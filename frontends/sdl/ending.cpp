#include <algorithm>

#include "frontends/sdl/sdl_keys.h"
#include "frontends/sdl/viewer.h"

namespace {

// After the program's end: any key closes the window but the window's own, which still act, and the
// modifiers alone. True when the window is to close.
bool HandleEndingEvent(Viewer& viewer, const SDL_Event& event)
{
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
        return true;
    if (event.type == SDL_WINDOWEVENT)
        viewer.session.shown.reset();
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0)
        return false;
    switch (MapKeyDown(event.key.keysym).action) {
    case WindowKeyAction::Screenshot:
        SaveScreenshot(viewer.session.machine, viewer.captures);
        return false;
    case WindowKeyAction::Movie:
        StartOrStopMovie(viewer);
        return false;
    case WindowKeyAction::ToggleFullscreen:
        ToggleFullscreen(viewer.screen);
        return false;
    default:
        break;
    }
    SDL_Keycode key = event.key.keysym.sym;
    bool modifier = key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LCTRL || key == SDLK_RCTRL ||
        key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LGUI || key == SDLK_RGUI || key == SDLK_MODE;
    return !modifier;
}

}  // namespace

// The program's display memory, its exit code and the dumps are untouched: the session shows its own
// overlay.
void ShowTheEnding(Viewer& viewer)
{
    for (bool closing = false; !closing;) {
        uint64_t frameStart = SDL_GetTicks64();
        PresentIfChanged(viewer.session);
        QuietenBell(viewer.bell, frameStart);
        uint64_t deadline = NextLookAt(viewer.session, frameStart);
        SDL_Event event;
        for (uint64_t now = frameStart; now < deadline && !closing; now = SDL_GetTicks64()) {
            if (!WaitEventUntil(event, deadline))
                continue;
            viewer.session.lastActivityAt = SDL_GetTicks64();
            closing = HandleEndingEvent(viewer, event);
            deadline = std::min(deadline, viewer.session.lastActivityAt + viewer.session.framePeriodMs);
        }
    }
}
