// mandel48 on Windows: the viewer in a window of its own, through the system's own calls alone. The
// program runs on its own thread on the emulated PC; this thread shows the display memory in the
// window, as the PC's monitor would, and turns the window's keys into the PC keyboard's. What the
// viewer does around the program is the desktop viewer's; here are the system's calls it makes and
// the start.

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "frontends/system/host_process.h"
#include "frontends/win32/viewer.h"
#include "machine/machine.h"

namespace {

// The console's handler runs on a thread of its own and knows only the window.
std::atomic<HWND> consoleWindow{nullptr};

Viewer& ViewerOf(void* context) { return *static_cast<Viewer*>(context); }

void Present(void* context, const Machine& screen, const Palette& palette, BlinkPhase phase)
{
    PresentFrame(ViewerOf(context).screen, screen, palette, phase);
}

void Beep(void* context, uint64_t nowMs) { RingBell(ViewerOf(context).bell, nowMs); }

void QuietenBellOf(void* context, uint64_t nowMs) { QuietenBell(ViewerOf(context).bell, nowMs); }

uint64_t Now(void*) { return NowMs(); }

bool HandleMessagesOf(void*, uint64_t deadline) { return HandleMessages(deadline); }

void SetTitleOf(void* context, const std::string& title) { SetTitle(ViewerOf(context).screen, title); }

void ToggleFullscreenOf(void* context) { ToggleFullscreen(ViewerOf(context).screen); }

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

}  // namespace

int main(int argc, char** argv)
{
    StartHostProcess("mandel48", argc, argv);
    // The window's pixels are the screen's own: otherwise Windows blows up the whole window at a
    // display's scale above 100 % and blurs the sharp scaling.
    SetProcessDPIAware();
    JoinTheStartingConsole();
    const HostSettings settings = ReadHostSettings("mandel48");
    auto machine = std::make_unique<Machine>();
    ConnectToHost(*machine);
    Viewer viewer{.desktop = {.settings = settings,
                              .session = {.machine = *machine, .port = {}},
                              .captures = {.folder = CapturesFolder(settings), .blownUpShots = settings.blownUpShots}},
                  .screen = {.shape = settings.shape, .sharp = settings.sharp}};
    viewer.desktop.port = {&viewer, &Present,          &Beep,       &QuietenBellOf,
                           &Now,    &HandleMessagesOf, &SetTitleOf, &ToggleFullscreenOf};
    if (OpenScreen(viewer.screen, &WindowProcedure, &viewer) == nullptr)
        return CannotOpenAWindow(LastErrorText());
    consoleWindow.store(viewer.screen.window);
    viewer.desktop.session.framePeriodMs = FramePeriodMs(viewer.screen.window);
    viewer.bell.enabled = settings.bell;

    const int exitCode = RunDesktopViewer(viewer.desktop);
    consoleWindow.store(nullptr);
    CloseBell(viewer.bell);
    RemovePropW(viewer.screen.window, kViewerProperty);
    DestroyWindow(viewer.screen.window);
    return exitCode;
}
