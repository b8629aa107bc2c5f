#pragma once

// The samples of the PC's beep, for the ports that play it through the host's audio.

#include <cstdint>
#include <vector>

// A square wave of the given pitch and length, starting high, at the device's sample rate.
std::vector<int16_t> SquareTone(int sampleRate, int hz, int milliseconds, int16_t amplitude);

// Well below full scale.
inline constexpr int16_t kBellAmplitude = 6000;

// An audio device left open this long after the last beep is closed, so that an idle viewer has no
// audio thread; a hammered key still beeps from one open device.
inline constexpr uint64_t kBellKeepOpenMs = 2000;
