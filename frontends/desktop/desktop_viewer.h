#pragma once

// The desktop viewer, written once for every port that shows the program in a window of its own: its
// life (the settings' pace, the program on a thread of its own while the window's thread runs the host
// session, the captures, the ending shown until a key) and what the window's own keys do. A port opens
// its window, implements its system's calls (DesktopPort) and hands its events in through PressKey,
// TypeText and AskToClose; the rest is here.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frontends/captures/captures.h"
#include "frontends/desktop/window_keys.h"
#include "frontends/pc/monitor.h"
#include "frontends/session/host_session.h"
#include "frontends/session/host_settings.h"
#include "machine/machine.h"

// The system's calls a desktop port implements. context is the port's own state, handed back to each.
struct DesktopPort {
    void* context = nullptr;
    // Shows what the monitor shows of screen (the program's machine, or the ending's overlay) now, in
    // the session's palette.
    void (*present)(void* context, const Machine& screen, const Palette& palette, BlinkPhase phase) = nullptr;
    void (*beep)(void* context, uint64_t nowMs) = nullptr;
    // Lets the sound device go once the beep has played and a while has passed without another.
    void (*quietenBell)(void* context, uint64_t nowMs) = nullptr;
    uint64_t (*now)(void* context) = nullptr;  // milliseconds, from any fixed start
    // Handles the events waiting, or when there are none waits for some until the time and handles
    // them; true when it handled any.
    bool (*handleEvents)(void* context, uint64_t deadline) = nullptr;
    void (*setTitle)(void* context, const std::string& title) = nullptr;
    void (*toggleFullscreen)(void* context) = nullptr;
};

struct DesktopViewer {
    const HostSettings& settings;
    HostSession session;
    Captures captures{};
    DesktopPort port{};
    bool textReplaced = false;  // the last key press typed what its text input would
    bool ending = false;        // the program has ended and its output shows: a key closes the window
    bool closing = false;
};

// The exit code when there is no window to show the program in.
inline constexpr int kNoDisplay = 1;

// The window could not be opened: says so on standard error, with the reason; the exit code for it.
int CannotOpenAWindow(std::string_view reason);

// The host session's functions over the port's: frames (filmed while a movie records), beeps, the
// time, the waits, the title. RunDesktopViewer hands them to the session.
HostPort DesktopHostPort(DesktopViewer& viewer);

// The viewer's life once its window is open: the settings' pace, the program run to its end with the
// session's frames, bells and key recording, its ending shown until a key or the window closes, and
// the movie being recorded written. The program's exit code; the port closes its window after.
int RunDesktopViewer(DesktopViewer& viewer);

// A key press or its auto-repeat (which types again, as a PC's typematic does, while the window's own
// keys act once per press). After the end the window's own keys still act and any other key but a
// modifier alone closes the window.
void PressKey(DesktopViewer& viewer, const WindowKey& key, bool repeat);

// The characters of the system's text input, unless the key press before took their place.
void TypeText(DesktopViewer& viewer, std::span<const KeyEntry> keys);

// Closing the window (or what the system says instead, a signal, the console's Ctrl+C) does what
// Ctrl-Break does, so the program ends through its own path; after the end it closes the window.
void AskToClose(DesktopViewer& viewer);
