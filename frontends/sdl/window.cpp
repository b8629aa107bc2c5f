// mandel48: the viewer. The program runs on its own thread on the emulated PC; this thread shows the
// display memory in a window, as the PC's monitor would, and turns the window's keys into the PC
// keyboard's. What the viewer does around the program is the host session's; here are the host
// functions it calls and the start.

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "frontends/sdl/viewer.h"
#include "frontends/session/pace_choice.h"
#include "frontends/session/program_thread.h"
#include "machine/machine.h"

namespace {

constexpr int kNoDisplay = 1;

Viewer& ViewerOf(void* context) { return *static_cast<Viewer*>(context); }

void Present(void* context, const Machine& screen, BlinkPhase phase)
{
    Viewer& viewer = ViewerOf(context);
    PresentFrame(viewer.screen, screen, phase);
    RecordMovieFrame(viewer.captures, screen, SDL_GetTicks64());
}

void Beep(void* context) { RingBell(ViewerOf(context).bell, SDL_GetTicks64()); }

uint64_t Now(void*) { return SDL_GetTicks64(); }

void WaitUntil(void* context, uint64_t milliseconds)
{
    Viewer& viewer = ViewerOf(context);
    QuietenBell(viewer.bell, SDL_GetTicks64());
    HandleEventsUntil(viewer, milliseconds);
}

void SetTitle(void* context, const std::string& title)
{
    SDL_SetWindowTitle(ViewerOf(context).screen.window, title.c_str());
}

}  // namespace

void StartOrStopMovie(Viewer& viewer)
{
    const std::string title = StartOrStopMovie(viewer.captures, ScreenShown(viewer.session), SDL_GetTicks64());
    SDL_SetWindowTitle(viewer.screen.window, title.c_str());
}

int main()
{
    const HostSettings settings = ReadHostSettings("mandel48");
    if (!OpenDisplay(settings)) {
        std::fprintf(stderr, "mandel48: no display to open a window on (%s); mandel48-headless runs without one\n",
                     SDL_GetError());
        return kNoDisplay;
    }
    auto machine = std::make_unique<Machine>();
    ConnectToHost(*machine);
    Viewer viewer{.settings = settings,
                  .screen = {.shape = settings.shape, .sharp = settings.sharp},
                  .session = {.machine = *machine, .port = {}},
                  .captures = {.folder = settings.shots, .blownUpShots = settings.blownUpShots}};
    viewer.session.port = {&viewer, &Present, &Beep, &Now, &WaitUntil, &SetTitle};
    if (!OpenScreen(viewer.screen)) {
        std::fprintf(stderr, "mandel48: cannot open a window (%s); mandel48-headless runs without one\n",
                     SDL_GetError());
        CloseScreen(viewer.screen);
        SDL_Quit();
        return kNoDisplay;
    }
    SDL_StartTextInput();
    viewer.session.framePeriodMs = FramePeriodMs(viewer.screen.window);
    viewer.bell.enabled = settings.bell;
    KeepToWallClock(*machine, true);
    ChoosePace(viewer.session, settings.paceName, kPaceKey);

    const int exitCode = RunProgramInSession(viewer.session, settings);
    if (StartTheEnding(viewer.session))
        ShowTheEnding(viewer);

    if (viewer.captures.movie)
        StartOrStopMovie(viewer);
    CloseBell(viewer.bell);
    CloseScreen(viewer.screen);
    SDL_Quit();
    return exitCode;
}
