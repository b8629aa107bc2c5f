#include <algorithm>
#include <utility>

#include "frontends/sdl/sdl_keys.h"
#include "frontends/sdl/viewer.h"
#include "frontends/session/pace_choice.h"

namespace {

// Auto-repeat types again, as a PC's typematic does; the window's own keys act once per press.
void HandleKeyDown(Viewer& viewer, const SDL_KeyboardEvent& event)
{
    WindowKey key = MapKeyDown(event.keysym);
    viewer.textReplaced = key.replacesText;
    bool repeat = event.repeat != 0;
    switch (key.action) {
    case WindowKeyAction::Type:
        HandOverKey(viewer.session, key.key);
        break;
    case WindowKeyAction::CtrlBreak:
        if (!repeat)
            HandOverCtrlBreak(viewer.session);
        break;
    case WindowKeyAction::Screenshot:
        if (!repeat)
            SaveScreenshot(viewer.session.machine, viewer.captures);
        break;
    case WindowKeyAction::Movie:
        if (!repeat)
            StartOrStopMovie(viewer);
        break;
    case WindowKeyAction::ToggleFullscreen:
        if (!repeat)
            ToggleFullscreen(viewer.screen);
        break;
    case WindowKeyAction::NextPace:
        if (!repeat)
            ChoosePace(viewer.session, NextPaceName(viewer.session.paceName), kPaceKey);
        break;
    case WindowKeyAction::None:
        break;
    }
}

// Closing the window, SIGINT and SIGTERM (which SDL turns into a quit) all do what Ctrl-Break does, so
// the program ends through its own path.
void HandleEvent(Viewer& viewer, const SDL_Event& event)
{
    viewer.session.lastActivityAt = SDL_GetTicks64();
    switch (event.type) {
    case SDL_KEYDOWN:
        HandleKeyDown(viewer, event.key);
        break;
    case SDL_TEXTINPUT:
        if (!std::exchange(viewer.textReplaced, false)) {
            for (KeyEntry key : MapTextInput(event.text.text))
                HandOverKey(viewer.session, key);
        }
        break;
    case SDL_QUIT:
        HandOverCtrlBreak(viewer.session);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:  // the textures' contents are lost
        ForgetDrawnText(viewer.screen);
        viewer.session.shown.reset();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            HandOverCtrlBreak(viewer.session);
        else
            viewer.session.shown.reset();  // exposed, resized, moved to another display...
        if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
            viewer.session.framePeriodMs = FramePeriodMs(viewer.screen.window);
        break;
    default:
        break;
    }
}

}  // namespace

// By polling, not SDL_WaitEventTimeout: under X11 that wakes a waiting thread with a message to the window
// over a second connection, and one the server has not yet handled when the window is destroyed at the
// end is an X error that ends the program with exit code 1 instead of its own. A look every frame keeps
// a key's delay under what one frame shows and an idle viewer nearly asleep; the deadline is kept to the
// millisecond.
bool WaitEventUntil(SDL_Event& event, uint64_t deadline)
{
    constexpr uint64_t kLookEveryMs = 16;
    while (!SDL_PollEvent(&event)) {
        const uint64_t now = SDL_GetTicks64();
        if (now >= deadline)
            return false;
        SDL_Delay(static_cast<uint32_t>(std::min(deadline - now, kLookEveryMs)));
    }
    return true;
}

void HandleEventsUntil(Viewer& viewer, uint64_t deadline)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(viewer, event);
    for (;;) {
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline || ProgramHasEnded(viewer.session.machine))
            return;
        if (WaitEventUntil(event, deadline)) {
            HandleEvent(viewer, event);
            deadline = std::min(deadline, viewer.session.lastActivityAt + viewer.session.framePeriodMs);
        }
    }
}
