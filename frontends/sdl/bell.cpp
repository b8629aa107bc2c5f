#include "frontends/sdl/bell.h"

#include "frontends/shared/host_session.h"

namespace {

// Well below full scale.
constexpr int16_t kBellAmplitude = 6000;

// A device left open this long after the last beep is closed, so that an idle viewer has no audio
// thread; a hammered key still beeps from one open device.
constexpr uint64_t kKeepOpenMs = 2000;

bool OpenBell(Bell& bell)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    bell.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (bell.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    bell.tone = SquareTone(obtained.freq, kBellTone.hz, kBellTone.milliseconds, kBellAmplitude);
    return true;
}

}  // namespace

std::vector<int16_t> SquareTone(int sampleRate, int hz, int milliseconds, int16_t amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(sampleRate) * milliseconds / 1000);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The half period the sample falls in, by whole numbers so the wave does not drift.
        bool high = (i * 2 * hz / sampleRate) % 2 == 0;
        samples[i] = high ? amplitude : static_cast<int16_t>(-amplitude);
    }
    return samples;
}

void RingBell(Bell& bell, uint64_t nowMs)
{
    if (!bell.enabled || bell.unavailable)
        return;
    if (bell.device == 0 && !OpenBell(bell)) {
        bell.unavailable = true;
        return;
    }
    bell.lastRungAt = nowMs;
    if (SDL_GetQueuedAudioSize(bell.device) > 0)
        return;
    SDL_QueueAudio(bell.device, bell.tone.data(), static_cast<uint32_t>(bell.tone.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(bell.device, 0);
}

void QuietenBell(Bell& bell, uint64_t nowMs)
{
    if (bell.device != 0 && nowMs - bell.lastRungAt >= kKeepOpenMs && SDL_GetQueuedAudioSize(bell.device) == 0)
        CloseBell(bell);
}

void CloseBell(Bell& bell)
{
    if (bell.device == 0)
        return;
    SDL_CloseAudioDevice(bell.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    bell.device = 0;
}
