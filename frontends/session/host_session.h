#pragma once

// The host session: what every port does around the program, in one place. A port hands the session
// the keys its host gives it, asks it for frames, and implements a handful of host functions (HostPort)
// that the session calls back: show a frame, beep, the time, wait, the window's title. The session
// decides the rest the same way for every port: a key the full type-ahead buffer drops beeps, as the
// PC's keyboard firmware does; a recorded session writes each key down; the program's bell characters
// beep; a frame is shown only when the screen shows something new; and after the program's end its
// standard output is shown over the last screen, as the PC's console would.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/pc/monitor.h"
#include "frontends/scripts/key_record.h"
#include "machine/machine.h"

// The beep every port sounds: near the pitch of a PC speaker's, a little shorter than it, and the
// silence after it before a queued one.
struct BellTone {
    int hz;
    int milliseconds;
    int pauseMilliseconds;
};
inline constexpr BellTone kBellTone{900, 120, 60};

// The host functions a port implements. context is the port's own state, handed back to each.
struct HostPort {
    void* context = nullptr;
    // Shows what the monitor shows of screen (the program's machine, or the ending's overlay) now.
    void (*present)(void* context, const Machine& screen, BlinkPhase phase) = nullptr;
    void (*beep)(void* context) = nullptr;
    uint64_t (*now)(void* context) = nullptr;  // milliseconds, from any fixed start
    // Handles the host's events until the time (or until one asks for a frame sooner); ports that
    // drive frames from the host's own loop (the page) leave it null and never call RunHostLoop.
    void (*waitUntil)(void* context, uint64_t milliseconds) = nullptr;
    void (*setTitle)(void* context, const std::string& title) = nullptr;
};

struct HostSession {
    Machine& machine;
    HostPort port;
    std::optional<KeyRecorder> recorder = std::nullopt;
    uint32_t bellsHeard = 0;  // the program's bell characters that have sounded
    // After an end with standard output: the last screen with that output over it.
    std::unique_ptr<Machine> ending = nullptr;
    std::optional<ScreenState> shown = std::nullopt;  // what the last frame showed; nothing: show anew
    uint64_t lastActivityAt = 0;                      // the last frame shown or host event handled
    uint32_t framePeriodMs = 16;                      // the host display's frame
    std::optional<uint64_t> breakSentAt = std::nullopt;
    // A port that blinks the cursor over its frames itself (the page): frames are drawn in this phase,
    // and only a change of display memory makes one.
    std::optional<BlinkPhase> steadyPhase = std::nullopt;
    // The colours the monitor and the captures show the screen in: the machine's default palette.
    Palette palette = kDefaultPalette;
    std::string paceName = "fast";  // the pace the program draws at
    std::string paceKey{};          // the port's key that steps the pace, which the title names
    std::string moviePath{};        // the movie being recorded, which the title names; empty: none
};

// Every key the program gets goes through here: a full buffer beeps, a recorded session writes it.
KeyArrival HandOverKey(HostSession& session, KeyEntry key);
KeyArrival HandOverCtrlBreak(HostSession& session);

// The pace the program starts at ("fast", a preset's name or iterations per second; any other name is
// fast); the title says which it is and names the port's key that steps it.
void ChoosePace(HostSession& session, const std::string& name, std::string_view key);
// The pace from the program's next keyboard service on (a block's key poll while it draws), as a
// recorded session writes it down.
void ChangePaceInSession(HostSession& session, const std::string& name, std::string_view key);

// The window's title while the program runs: the pace and the key that steps it, then what is being
// recorded (the keys, the movie), or that the key recording stopped.
std::string WindowTitle(const HostSession& session);

// Sets the window's title to WindowTitle, after any change to what it names.
void ShowTitle(HostSession& session);

// Beeps once when the program has written bell characters since the last call.
void SoundTheProgramsBells(HostSession& session);

// What the monitor shows: the ending's overlay once there is one, else the program's display.
const Machine& ScreenShown(const HostSession& session);

// Shows a frame when the screen shows something new (display memory, mode, cursor, blink) or the
// host asked for one (shown reset); true when it did.
bool PresentIfChanged(HostSession& session);

// When to look at the screen next: once a display frame while it changes or the host has events,
// less often once it has been still a while.
uint64_t NextLookAt(const HostSession& session, uint64_t now);

// Once the program has ended: with standard output, the overlay that shows it and the window's title
// saying how it ended; true when there is such an ending to show until a key.
bool StartTheEnding(HostSession& session);

// Shows frames and sounds bells until the program ends, waiting through port.waitUntil in between. A
// program still running a while after a Ctrl-Break ends the process.
void RunHostLoop(HostSession& session);
