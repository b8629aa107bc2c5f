#include "frontends/desktop/desktop_viewer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "frontends/session/pace_choice.h"
#include "frontends/session/program_thread.h"

namespace {

DesktopViewer& ViewerOf(void* context) { return *static_cast<DesktopViewer*>(context); }

uint64_t Now(const DesktopViewer& viewer) { return viewer.port.now(viewer.port.context); }

void SetTitle(DesktopViewer& viewer, const std::string& title) { viewer.port.setTitle(viewer.port.context, title); }

bool Done(const DesktopViewer& viewer)
{
    return viewer.ending ? viewer.closing : ProgramHasEnded(viewer.session.machine);
}

// Until the time, or until an event leaves less than a display frame to it.
void HandleEventsUntil(DesktopViewer& viewer, uint64_t deadline)
{
    for (;;) {
        if (viewer.port.handleEvents(viewer.port.context, deadline)) {
            viewer.session.lastActivityAt = Now(viewer);
            deadline = std::min(deadline, viewer.session.lastActivityAt + viewer.session.framePeriodMs);
        }
        if (Done(viewer) || Now(viewer) >= deadline)
            return;
    }
}

// The host session's functions, over the port's.
void Present(void* context, const Machine& screen, BlinkPhase phase)
{
    DesktopViewer& viewer = ViewerOf(context);
    viewer.port.present(viewer.port.context, screen, viewer.session.palette, phase);
    RecordMovieFrame(viewer.captures, screen, Now(viewer));
}

void Beep(void* context)
{
    DesktopViewer& viewer = ViewerOf(context);
    viewer.port.beep(viewer.port.context, Now(viewer));
}

uint64_t NowOf(void* context) { return Now(ViewerOf(context)); }

void WaitUntil(void* context, uint64_t milliseconds)
{
    DesktopViewer& viewer = ViewerOf(context);
    viewer.port.quietenBell(viewer.port.context, Now(viewer));
    HandleEventsUntil(viewer, milliseconds);
}

void SetTitleOf(void* context, const std::string& title) { SetTitle(ViewerOf(context), title); }

// F12: starts a movie of what the window shows, or writes the one recording; while it records, the
// title says where it goes, beside the pace.
void StartOrStopMovie(DesktopViewer& viewer)
{
    viewer.session.moviePath =
        StartOrStopMovie(viewer.captures, ScreenShown(viewer.session), viewer.session.palette, Now(viewer));
    ShowTitle(viewer.session);
}

// The window's own keys, once per press, while the program runs and after its end alike.
void DoWindowKeyJob(DesktopViewer& viewer, WindowKeyJob job)
{
    switch (job) {
    case WindowKeyJob::Screenshot:
        SaveScreenshot(viewer.session.machine, viewer.session.palette, viewer.captures);
        break;
    case WindowKeyJob::Movie:
        StartOrStopMovie(viewer);
        break;
    case WindowKeyJob::FullScreen:
        viewer.port.toggleFullscreen(viewer.port.context);
        break;
    case WindowKeyJob::NextPace:
        ChangePaceInSession(viewer.session, NextPaceName(viewer.session.paceName), kPaceKey);
        break;
    }
}

// After the program's end with standard output: the last screen with that output, until a key or
// closing the window. The program's display memory, its exit code and the dumps are untouched: the
// session shows its own overlay.
void ShowTheEnding(DesktopViewer& viewer)
{
    viewer.ending = true;
    while (!viewer.closing) {
        const uint64_t frameStart = Now(viewer);
        PresentIfChanged(viewer.session);
        viewer.port.quietenBell(viewer.port.context, frameStart);
        HandleEventsUntil(viewer, NextLookAt(viewer.session, frameStart));
    }
}

}  // namespace

int CannotOpenAWindow(std::string_view reason)
{
    std::fprintf(stderr, "mandel48: cannot open a window (%.*s); mandel48-headless runs without one\n",
                 static_cast<int>(reason.size()), reason.data());
    return kNoDisplay;
}

HostPort DesktopHostPort(DesktopViewer& viewer) { return {&viewer, &Present, &Beep, &NowOf, &WaitUntil, &SetTitleOf}; }

int RunDesktopViewer(DesktopViewer& viewer)
{
    viewer.session.port = DesktopHostPort(viewer);
    KeepToWallClock(viewer.session.machine, true);
    ChoosePace(viewer.session, viewer.settings.paceName, kPaceKey);
    const int exitCode = RunProgramInSession(viewer.session, viewer.settings);
    if (StartTheEnding(viewer.session))
        ShowTheEnding(viewer);
    if (viewer.captures.movie)
        StartOrStopMovie(viewer);
    return exitCode;
}

void PressKey(DesktopViewer& viewer, const WindowKey& key, bool repeat)
{
    if (key.job) {
        if (!repeat)
            DoWindowKeyJob(viewer, *key.job);
        return;
    }
    if (viewer.ending) {
        if (!key.modifierAlone && !repeat)
            viewer.closing = true;
        return;
    }
    viewer.textReplaced = key.replacesText;
    if (key.action == WindowKeyAction::Type)
        HandOverKey(viewer.session, key.key);
    else if (key.action == WindowKeyAction::CtrlBreak && !repeat)
        HandOverCtrlBreak(viewer.session);
}

void TypeText(DesktopViewer& viewer, std::span<const KeyEntry> keys)
{
    if (std::exchange(viewer.textReplaced, false) || viewer.ending)
        return;
    for (const KeyEntry key : keys)
        HandOverKey(viewer.session, key);
}

void AskToClose(DesktopViewer& viewer)
{
    if (viewer.ending)
        viewer.closing = true;
    else
        HandOverCtrlBreak(viewer.session);
}
