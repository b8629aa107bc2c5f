// mandel48: the viewer. The program runs on its own thread on the emulated PC; this thread shows the
// display memory in a window, as the PC's monitor would, and turns the window's keys into the PC
// keyboard's. What the viewer does around the program is the desktop viewer's; here are the system's
// calls it makes and the start.

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "frontends/sdl/viewer.h"
#include "frontends/system/host_process.h"
#include "machine/machine.h"

namespace {

Viewer& ViewerOf(void* context) { return *static_cast<Viewer*>(context); }

void Present(void* context, const Machine& screen, const Palette& palette, BlinkPhase phase)
{
    PresentFrame(ViewerOf(context).screen, screen, palette, phase);
}

void Beep(void* context, uint64_t nowMs) { RingBell(ViewerOf(context).bell, nowMs); }

void QuietenBellOf(void* context, uint64_t nowMs) { QuietenBell(ViewerOf(context).bell, nowMs); }

uint64_t Now(void*) { return SDL_GetTicks64(); }

bool HandleEventsOf(void* context, uint64_t deadline) { return HandleEvents(ViewerOf(context), deadline); }

void SetTitle(void* context, const std::string& title)
{
    SDL_SetWindowTitle(ViewerOf(context).screen.window, title.c_str());
}

void ToggleFullscreenOf(void* context) { ToggleFullscreen(ViewerOf(context).screen); }

}  // namespace

int main(int argc, char** argv)
{
    StartHostProcess("mandel48", argc, argv);  // its arguments are ignored
    EndOnHangUp();
    const HostSettings settings = ReadHostSettings("mandel48");
    if (!OpenDisplay(settings)) {
        std::fprintf(stderr, "mandel48: no display to open a window on (%s); mandel48-headless runs without one\n",
                     SDL_GetError());
        return kNoDisplay;
    }
    auto machine = std::make_unique<Machine>();
    ConnectToHost(*machine);
    Viewer viewer{.desktop = {.settings = settings,
                              .session = {.machine = *machine, .port = {}},
                              .captures = {.folder = settings.shots, .blownUpShots = settings.blownUpShots}},
                  .screen = {.shape = settings.shape, .sharp = settings.sharp, .software = settings.softwareRenderer}};
    viewer.desktop.port = {&viewer, &Present,        &Beep,     &QuietenBellOf,
                           &Now,    &HandleEventsOf, &SetTitle, &ToggleFullscreenOf};
    if (!OpenScreen(viewer.screen)) {
        const int exitCode = CannotOpenAWindow(SDL_GetError());
        CloseScreen(viewer.screen);
        SDL_Quit();
        return exitCode;
    }
    SDL_StartTextInput();
    viewer.desktop.session.framePeriodMs = FramePeriodMs(viewer.screen.window);
    viewer.bell.enabled = settings.bell;

    const int exitCode = RunDesktopViewer(viewer.desktop);
    CloseBell(viewer.bell);
    CloseScreen(viewer.screen);
    SDL_Quit();
    return exitCode;
}
