#pragma once

// The PC's beep through waveOut: the square tone handed to the audio device without waiting for it to
// play, behind the beeps still to play. The device is opened at the first beep and closed once the
// viewer has been quiet a while; no audio device means no beep and no error.

#include <windows.h>

#include <mmsystem.h>

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/pc/square_tone.h"

struct Bell {
    bool enabled = true;  // MANDEL48_BELL=off: never
    HWAVEOUT device = nullptr;
    bool unavailable = false;   // opening failed once: no sound this run
    std::vector<int16_t> tone;  // one beep and its pause
    // One header for each beep that may be queued, each playing tone.
    std::array<WAVEHDR, kMostBeepsQueued> headers{};
    uint64_t lastRungAt = 0;
};

// Starts the beep, or queues it behind those still sounding (kMostBeepsQueued at most).
void RingBell(Bell& bell, uint64_t nowMs);

// Closes the device once the beep has played and a little longer has passed without another.
void QuietenBell(Bell& bell, uint64_t nowMs);

void CloseBell(Bell& bell);
