#pragma once

// The PC's beep: a short square tone through SDL's audio, queued without waiting for it to play, behind
// the beeps still to play. The audio device is opened at the first beep and closed again once the
// viewer has been quiet a while, so a viewer that never beeps never wakes for sound; no audio device
// means no beep and no error.

#include <SDL.h>

#include <cstdint>
#include <vector>

struct Bell {
    bool enabled = true;  // MANDEL48_BELL=off: never
    SDL_AudioDeviceID device = 0;
    bool unavailable = false;  // opening failed once: no sound this run
    std::vector<int16_t> tone;
    uint64_t lastRungAt = 0;
};

// Starts the beep, or queues it behind those still sounding (kMostBeepsQueued at most).
void RingBell(Bell& bell, uint64_t nowMs);

// Closes the device once the beep has played and a little longer has passed without another.
void QuietenBell(Bell& bell, uint64_t nowMs);

void CloseBell(Bell& bell);
