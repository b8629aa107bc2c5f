#include <algorithm>
#include <utility>

#include "frontends/session/pace_choice.h"
#include "frontends/win32/viewer.h"
#include "frontends/win32/win32_keys.h"

namespace {

constexpr LPARAM kRepeatBit = LPARAM{1} << 30;

Viewer* ViewerOf(HWND window) { return static_cast<Viewer*>(GetPropW(window, kViewerProperty)); }

// Closing the window and the console's Ctrl+C do what Ctrl-Break does, so the program ends through its
// own path; after the end they close the window.
void AskToClose(Viewer& viewer)
{
    if (viewer.ending)
        viewer.closing = true;
    else
        HandOverCtrlBreak(viewer.session);
}

// The window's own keys: F11, F12, Alt+Enter (and PrintScreen, on its release). True when the key was
// one.
bool HandleWindowKey(Viewer& viewer, WPARAM virtualKey, bool repeat)
{
    if (virtualKey == VK_F12) {
        if (!repeat)
            StartOrStopMovie(viewer);
        return true;
    }
    if (virtualKey == VK_F11) {
        if (!repeat)
            ChoosePace(viewer.session, NextPaceName(viewer.session.paceName), kPaceKey);
        return true;
    }
    if (virtualKey == VK_RETURN && ModifiersHeld().alt) {
        if (!repeat)
            ToggleFullscreen(viewer.screen);
        return true;
    }
    return false;
}

// Auto-repeat types again, as a PC's typematic does; the window's own keys act once per press.
void HandleKeyDown(Viewer& viewer, WPARAM virtualKey, LPARAM flags)
{
    const bool repeat = (flags & kRepeatBit) != 0;
    if (HandleWindowKey(viewer, virtualKey, repeat))
        return;
    if (viewer.ending) {
        // Any key but the modifiers alone closes the window after the end.
        if (!IsModifierKey(virtualKey) && !repeat)
            viewer.closing = true;
        return;
    }
    const MappedKeyPress mapped = MapKeyPress(Win32KeyPress(virtualKey, flags, ModifiersHeld()));
    viewer.textReplaced = mapped.replacesText;
    switch (mapped.action) {
    case KeyPressAction::Type:
        HandOverKey(viewer.session, mapped.entry);
        break;
    case KeyPressAction::CtrlBreak:
        if (!repeat)
            HandOverCtrlBreak(viewer.session);
        break;
    case KeyPressAction::ToggleFullscreen:     // Alt+Enter, taken above
    case KeyPressAction::TypeLayoutCharacter:  // the character message types it
    case KeyPressAction::None:
        break;
    }
}

void HandleCharacter(Viewer& viewer, WPARAM unit)
{
    if (viewer.ending || std::exchange(viewer.textReplaced, false))
        return;
    if (auto key = Win32CharacterKey(unit))
        HandOverKey(viewer.session, *key);
}

LRESULT HandleMessage(Viewer& viewer, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    viewer.session.lastActivityAt = NowMs();
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && ModifiersHeld().alt)
            break;  // Alt+F4 closes the window, as everywhere on Windows
        [[fallthrough]];
    case WM_KEYDOWN:
        HandleKeyDown(viewer, wParam, lParam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Windows hands PrintScreen to a window only as it is released.
        if (wParam == VK_SNAPSHOT)
            SaveScreenshot(viewer.session.machine, viewer.captures);
        if (message == WM_SYSKEYUP)
            return 0;  // Alt alone is a PC key, not the way into the window's menu
        break;
    case WM_CHAR:
        HandleCharacter(viewer, wParam);
        return 0;
    case WM_SYSCHAR:  // Alt with a character key: its PC code came with the key press
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    case WM_CLOSE:
    case kConsoleBreakMessage:
        AskToClose(viewer);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        viewer.screen.drawnText.valid = false;
        viewer.session.shown.reset();
        return 0;
    }
    case WM_ERASEBKGND:  // every frame paints the whole window
        return 1;
    case WM_SIZE:
        viewer.session.shown.reset();
        break;
    case WM_DISPLAYCHANGE:
        viewer.session.framePeriodMs = FramePeriodMs(window);
        viewer.session.shown.reset();
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Done(const Viewer& viewer) { return viewer.ending ? viewer.closing : ProgramHasEnded(viewer.session.machine); }

void DispatchWaiting()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Viewer* viewer = ViewerOf(window);
    if (viewer == nullptr)  // while the window is being made
        return DefWindowProcW(window, message, wParam, lParam);
    return HandleMessage(*viewer, window, message, wParam, lParam);
}

void HandleMessagesUntil(Viewer& viewer, uint64_t deadline)
{
    DispatchWaiting();
    for (;;) {
        const uint64_t now = NowMs();
        if (now >= deadline || Done(viewer))
            return;
        const auto wait = static_cast<DWORD>(deadline - now);
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) == WAIT_OBJECT_0) {
            DispatchWaiting();
            deadline = std::min(deadline, viewer.session.lastActivityAt + viewer.session.framePeriodMs);
        }
    }
}

uint64_t NowMs() { return GetTickCount64(); }
