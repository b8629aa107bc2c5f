#include <signal.h>

#include <algorithm>
#include <csignal>

#include "frontends/sdl/sdl_keys.h"
#include "frontends/sdl/viewer.h"

namespace {

volatile std::sig_atomic_t hungUp = 0;

void NoteHangUp(int) { hungUp = 1; }

// A hang-up comes as the quit SDL makes of SIGTERM.
bool TakeHangUp(SDL_Event& event)
{
    if (hungUp == 0)
        return false;
    hungUp = 0;
    event = {};
    event.type = SDL_QUIT;
    return true;
}

// SIGINT and SIGTERM, which SDL turns into a quit, do what closing the window does.
void HandleEvent(Viewer& viewer, const SDL_Event& event)
{
    DesktopViewer& desktop = viewer.desktop;
    switch (event.type) {
    case SDL_KEYDOWN:
        PressKey(desktop, MapKeyDown(event.key.keysym), event.key.repeat != 0);
        break;
    case SDL_TEXTINPUT:
        TypeText(desktop, MapTextInput(event.text.text));
        break;
    case SDL_QUIT:
        AskToClose(desktop);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:  // the textures' contents are lost
        ForgetDrawnText(viewer.screen);
        desktop.session.shown.reset();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            AskToClose(desktop);
        else
            desktop.session.shown.reset();  // exposed, resized, moved to another display...
        if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
            desktop.session.framePeriodMs = FramePeriodMs(viewer.screen.window);
        break;
    default:
        break;
    }
}

// By polling, not SDL_WaitEventTimeout: under X11 that wakes a waiting thread with a message to the window
// over a second connection, and one the server has not yet handled when the window is destroyed at the
// end is an X error that ends the program with exit code 1 instead of its own. A look every frame keeps
// a key's delay under what one frame shows and an idle viewer nearly asleep; the deadline is kept to the
// millisecond.
bool WaitEventUntil(SDL_Event& event, uint64_t deadline)
{
    constexpr uint64_t kLookEveryMs = 16;
    while (!SDL_PollEvent(&event) && !TakeHangUp(event)) {
        const uint64_t now = SDL_GetTicks64();
        if (now >= deadline)
            return false;
        SDL_Delay(static_cast<uint32_t>(std::min(deadline - now, kLookEveryMs)));
    }
    return true;
}

}  // namespace

void EndOnHangUp()
{
    struct sigaction action {};
    action.sa_handler = &NoteHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

bool HandleEvents(Viewer& viewer, uint64_t deadline)
{
    SDL_Event event;
    bool handled = false;
    while (SDL_PollEvent(&event)) {
        HandleEvent(viewer, event);
        handled = true;
    }
    if (!handled && WaitEventUntil(event, deadline)) {
        HandleEvent(viewer, event);
        handled = true;
    }
    return handled;
}
