// mandel48 on Windows: the viewer in a window of its own, through the system's own calls alone. The
// program runs on its own thread on the emulated PC; this thread shows the display memory in the
// window, as the PC's monitor would, and turns the window's keys into the PC keyboard's. What the
// viewer does around the program is the host session's; here are the host functions it calls and the
// start.

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontends/session/pace_choice.h"
#include "frontends/session/program_thread.h"
#include "frontends/system/host_process.h"
#include "frontends/win32/viewer.h"
#include "machine/machine.h"

namespace {

constexpr int kNoDisplay = 1;

// The console's handler runs on a thread of its own and knows only the window.
std::atomic<HWND> consoleWindow{nullptr};

Viewer& ViewerOf(void* context) { return *static_cast<Viewer*>(context); }

void Present(void* context, const Machine& screen, BlinkPhase phase)
{
    Viewer& viewer = ViewerOf(context);
    PresentFrame(viewer.screen, screen, phase);
    RecordMovieFrame(viewer.captures, screen, NowMs());
}

void Beep(void* context) { RingBell(ViewerOf(context).bell, NowMs()); }

uint64_t Now(void*) { return NowMs(); }

void WaitUntil(void* context, uint64_t milliseconds)
{
    Viewer& viewer = ViewerOf(context);
    QuietenBell(viewer.bell, NowMs());
    HandleMessagesUntil(viewer, milliseconds);
}

void SetTitleOf(void* context, const std::string& title) { SetTitle(ViewerOf(context).screen, title); }

BOOL WINAPI HandleConsoleEvent(DWORD event)
{
    HWND window = consoleWindow.load();
    if (window == nullptr || (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT))
        return FALSE;
    PostMessageW(window, kConsoleBreakMessage, 0, 0);
    return TRUE;
}

// Started from a console with nowhere else for its messages: they go to that console, and its Ctrl+C
// reaches the program as Ctrl-Break. Started from the desktop there is none, and nothing changes.
void JoinTheStartingConsole()
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if ((error == nullptr || error == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* reopened = std::freopen("CONOUT$", "w", stderr);
        if (reopened != nullptr && GetStdHandle(STD_OUTPUT_HANDLE) == nullptr)
            reopened = std::freopen("CONOUT$", "w", stdout);
        static_cast<void>(reopened);
    }
    SetConsoleCtrlHandler(&HandleConsoleEvent, TRUE);
}

// Where screenshots and movies go without MANDEL48_SHOTS: the user's Pictures folder, as Windows' own
// screenshots do; the current folder (often the one the program was unzipped into) when there is none.
std::optional<std::string> CapturesFolder(const HostSettings& settings)
{
    if (settings.shots)
        return settings.shots;
    wchar_t* pictures = nullptr;
    std::optional<std::string> folder;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &pictures) == S_OK)
        folder = Utf8OfPath(std::filesystem::path{pictures});
    CoTaskMemFree(pictures);
    return folder;
}

// The program's end with standard output: the last screen with that output, until a key or closing the
// window.
void ShowTheEnding(Viewer& viewer)
{
    viewer.ending = true;
    while (!viewer.closing) {
        const uint64_t frameStart = NowMs();
        PresentIfChanged(viewer.session);
        QuietenBell(viewer.bell, frameStart);
        HandleMessagesUntil(viewer, NextLookAt(viewer.session, frameStart));
    }
}

}  // namespace

void StartOrStopMovie(Viewer& viewer)
{
    SetTitle(viewer.screen, StartOrStopMovie(viewer.captures, ScreenShown(viewer.session), NowMs()));
}

int main(int argc, char** argv)
{
    StartHostProcess(argc, argv);
    // The window's pixels are the screen's own: otherwise Windows blows up the whole window at a
    // display's scale above 100 % and blurs the sharp scaling.
    SetProcessDPIAware();
    JoinTheStartingConsole();
    const HostSettings settings = ReadHostSettings("mandel48");
    auto machine = std::make_unique<Machine>();
    ConnectToHost(*machine);
    Viewer viewer{.settings = settings,
                  .screen = {.shape = settings.shape, .sharp = settings.sharp},
                  .session = {.machine = *machine, .port = {}},
                  .captures = {.folder = CapturesFolder(settings), .blownUpShots = settings.blownUpShots}};
    viewer.session.port = {&viewer, &Present, &Beep, &Now, &WaitUntil, &SetTitleOf};
    if (OpenScreen(viewer.screen, &WindowProcedure, &viewer) == nullptr) {
        std::fprintf(stderr, "mandel48: cannot open a window (%s); mandel48-headless runs without one\n",
                     LastErrorText().c_str());
        return kNoDisplay;
    }
    consoleWindow.store(viewer.screen.window);
    viewer.session.framePeriodMs = FramePeriodMs(viewer.screen.window);
    viewer.bell.enabled = settings.bell;
    KeepToWallClock(*machine, true);
    ChoosePace(viewer.session, settings.paceName, kPaceKey);

    const int exitCode = RunProgramInSession(viewer.session, settings);
    if (StartTheEnding(viewer.session))
        ShowTheEnding(viewer);

    if (viewer.captures.movie)
        StartOrStopMovie(viewer);
    consoleWindow.store(nullptr);
    CloseBell(viewer.bell);
    RemovePropW(viewer.screen.window, kViewerProperty);
    DestroyWindow(viewer.screen.window);
    return exitCode;
}
