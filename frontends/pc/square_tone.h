#pragma once

// The samples of the PC's beep, for the ports that play it through the host's audio.

#include <cstddef>
#include <cstdint>
#include <vector>

// A square wave of the given pitch and length, starting high, at the device's sample rate.
std::vector<int16_t> SquareTone(int sampleRate, int hz, int milliseconds, int16_t amplitude);

// One beep as a port queues it: the tone, then silence, so that beeps queued one after another sound
// apart instead of as one long tone.
std::vector<int16_t> SquareBeep(int sampleRate, int hz, int milliseconds, int pauseMilliseconds, int16_t amplitude);

// Beeps rung while one sounds wait their turn, as a PC's would sound one after another: up to this many
// at once, the one sounding included. More are lost, so that a held key stops beeping soon after it is
// let go.
inline constexpr int kMostBeepsQueued = 4;

// The beeps a device still has to play, the one sounding included, from the samples it has queued.
int BeepsWaiting(size_t samplesQueued, size_t beepSamples);

// A beep rung now is queued behind these, or lost.
bool BeepJoinsQueue(int beepsWaiting);

// Well below full scale.
inline constexpr int16_t kBellAmplitude = 6000;

// An audio device left open this long after the last beep is closed, so that an idle viewer has no
// audio thread; a hammered key still beeps from one open device.
inline constexpr uint64_t kBellKeepOpenMs = 2000;
