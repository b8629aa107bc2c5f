/*
 * Queues a square tone on an audio device held open only around beeps. RingBell opens it on demand
 * and notes the time, QuietenBell closes it after a silence, and CloseBell zeroes the handle so
 * that a later beep opens it again.
 */
#include "frontends/sdl/bell.h"

#include "frontends/pc/square_tone.h"
#include "frontends/session/host_session.h"

namespace {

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
    // Only the rate may differ from the one asked for, so the tone is made at the obtained rate,
    // in 16-bit mono.
    bell.tone =
        SquareBeep(obtained.freq, kBellTone.hz, kBellTone.milliseconds, kBellTone.pauseMilliseconds, kBellAmplitude);
    return true;
}

}  // namespace

void RingBell(Bell& bell, uint64_t nowMs)
{
    if (!bell.enabled || bell.unavailable)
        return;
    if (bell.device == 0 && !OpenBell(bell)) {
        bell.unavailable = true;
        return;
    }
    // Noted even if the beep is then dropped, which also puts off the closing.
    bell.lastRungAt = nowMs;
    if (!BeepJoinsQueue(BeepsWaiting(SDL_GetQueuedAudioSize(bell.device) / sizeof(int16_t), bell.tone.size())))
        return;
    SDL_QueueAudio(bell.device, bell.tone.data(), static_cast<uint32_t>(bell.tone.size() * sizeof(int16_t)));
    // SDL opens a device paused; without this the queue would never play.
    SDL_PauseAudioDevice(bell.device, 0);
}

void QuietenBell(Bell& bell, uint64_t nowMs)
{
    if (bell.device != 0 && nowMs - bell.lastRungAt >= kBellKeepOpenMs && SDL_GetQueuedAudioSize(bell.device) == 0)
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
