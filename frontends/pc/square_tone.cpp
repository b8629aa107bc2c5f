/*
 * Builds a beep's samples in whole-number arithmetic, and turns a count of queued samples back
 * into beeps to decide whether one more may join.
 */
#include "frontends/pc/square_tone.h"

#include <cstddef>

std::vector<int16_t> SquareTone(int sampleRate, int hz, int milliseconds, int16_t amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(sampleRate) * milliseconds / 1000);
    // At 48000 samples a second and 1000 Hz, samples 0 to 23 are high and 24 to 47 low.
    for (size_t i = 0; i < samples.size(); ++i) {
        // The half period the sample falls in, by whole numbers so the wave does not drift.
        bool high = (i * 2 * hz / sampleRate) % 2 == 0;
        samples[i] = high ? amplitude : static_cast<int16_t>(-amplitude);
    }
    return samples;
}

std::vector<int16_t> SquareBeep(int sampleRate, int hz, int milliseconds, int pauseMilliseconds, int16_t amplitude)
{
    std::vector<int16_t> samples = SquareTone(sampleRate, hz, milliseconds, amplitude);
    samples.resize(samples.size() + static_cast<size_t>(sampleRate) * pauseMilliseconds / 1000, 0);
    return samples;
}

int BeepsWaiting(size_t samplesQueued, size_t beepSamples)
{
    if (beepSamples == 0)
        return 0;
    // Rounded up, so a partly played beep still counts: 101 samples queued at 100 a beep are 2.
    return static_cast<int>((samplesQueued + beepSamples - 1) / beepSamples);
}

bool BeepJoinsQueue(int beepsWaiting) { return beepsWaiting < kMostBeepsQueued; }
