#pragma once

// The PC's beep through waveOut: the square tone handed to the audio device without waiting for it to
// play. The device is opened at the first beep and closed once the viewer has been quiet a while; no
// audio device means no beep and no error.

#include <windows.h>

#include <mmsystem.h>

#include <cstdint>
#include <vector>

struct Bell {
    bool enabled = true;  // MANDEL48_BELL=off: never
    HWAVEOUT device = nullptr;
    bool unavailable = false;  // opening failed once: no sound this run
    std::vector<int16_t> tone;
    WAVEHDR header{};
    uint64_t lastRungAt = 0;
};

// Starts the beep unless one is still sounding.
void RingBell(Bell& bell, uint64_t nowMs);

// Closes the device once the beep has played and a little longer has passed without another.
void QuietenBell(Bell& bell, uint64_t nowMs);

void CloseBell(Bell& bell);
