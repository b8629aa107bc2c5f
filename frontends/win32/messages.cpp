/*
 * Pumps the thread's messages and turns them into work for the desktop viewer. HandleMessages
 * dispatches what is queued, or sleeps until input or the deadline; Windows then calls
 * WindowProcedure, which finds the Viewer through the window's property. Keys and characters go on
 * to the desktop viewer, while paint and size messages merely mark the frame as lost, so that
 * drawing stays out of the window procedure.
 */
#include <optional>
#include <span>

#include "frontends/win32/viewer.h"
#include "frontends/win32/win32_keys.h"

namespace {

// Bit 30 of a key-down's lParam is set when the key was already down, which marks auto-repeat.
constexpr LPARAM kRepeatBit = LPARAM{1} << 30;

Viewer* ViewerOf(HWND window) { return static_cast<Viewer*>(GetPropW(window, kViewerProperty)); }

void HandleCharacter(Viewer& viewer, WPARAM unit)
{
    const std::optional<KeyEntry> key = Win32CharacterKey(unit);
    TypeText(viewer.desktop, key ? std::span{&*key, 1} : std::span<const KeyEntry>{});
}

LRESULT HandleMessage(Viewer& viewer, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DesktopViewer& desktop = viewer.desktop;
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && ModifiersHeld().alt)
            break;  // Alt+F4 closes the window, as everywhere on Windows
        [[fallthrough]];
    case WM_KEYDOWN:
        PressKey(desktop, Win32WindowKey(wParam, lParam, ModifiersHeld()), (lParam & kRepeatBit) != 0);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Windows hands PrintScreen to a window only as it is released.
        if (wParam == VK_SNAPSHOT)
            PressKey(desktop, {.job = WindowKeyJob::Screenshot}, false);
        if (message == WM_SYSKEYUP)
            return 0;  // Alt alone is a PC key, not the way into the window's menu
        break;
    case WM_CHAR:
        HandleCharacter(viewer, wParam);
        return 0;
    case WM_SYSCHAR:  // Alt with a character key: its PC code came with the key press
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    case WM_CLOSE:
    case kConsoleBreakMessage:
        AskToClose(desktop);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // The pair draws nothing but marks the window as painted. Without it Windows would keep
        // producing WM_PAINT and the loop in DispatchWaiting would not run dry.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        RedrawWhole(viewer.screen);
        desktop.session.shown.reset();
        return 0;
    }
    case WM_ERASEBKGND:  // every frame paints the whole window
        return 1;
    case WM_SIZE:
        RedrawWhole(viewer.screen);
        desktop.session.shown.reset();
        break;
    case WM_DISPLAYCHANGE:
        desktop.session.framePeriodMs = FramePeriodMs(window);
        RedrawWhole(viewer.screen);
        desktop.session.shown.reset();
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool DispatchWaiting()
{
    MSG message{};
    bool dispatched = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Makes the WM_CHAR messages from key presses; they are queued and picked up by this same
        // loop.
        TranslateMessage(&message);
        DispatchMessageW(&message);
        dispatched = true;
    }
    return dispatched;
}

}  // namespace

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Viewer* viewer = ViewerOf(window);
    if (viewer == nullptr)  // while the window is being made
        return DefWindowProcW(window, message, wParam, lParam);
    return HandleMessage(*viewer, window, message, wParam, lParam);
}

bool HandleMessages(uint64_t deadline)
{
    // The queue is emptied before waiting because the wait below wakes for new input, not for
    // messages an earlier peek has already seen.
    if (DispatchWaiting())
        return true;
    const uint64_t now = NowMs();
    if (now >= deadline)
        return false;
    const auto wait = static_cast<DWORD>(deadline - now);
    // With no handles to wait for, WAIT_OBJECT_0 means input arrived; a timeout or a failure
    // returns false.
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) != WAIT_OBJECT_0)
        return false;
    DispatchWaiting();
    return true;
}

uint64_t NowMs() { return GetTickCount64(); }
