/*
 * Plays beeps through the Windows waveOut device, opened at the first ring and closed again after
 * a quiet spell. One tone buffer is shared by all the headers, and each header's WHDR_DONE flag
 * tells whether it is free or still sounding. Ringing claims a free header and queues it;
 * QuietenBell needs calling repeatedly, since nothing here closes an idle device by itself.
 */
#include "frontends/win32/bell.h"

#include <algorithm>

#include "frontends/pc/square_tone.h"
#include "frontends/session/host_session.h"

namespace {

constexpr DWORD kSampleRate = 44100;

bool Sounding(const WAVEHDR& header) { return (header.dwFlags & WHDR_DONE) == 0; }

int BeepsSounding(const Bell& bell)
{
    return static_cast<int>(std::count_if(bell.headers.begin(), bell.headers.end(), &Sounding));
}

// The headers prepared so far are let go of, then the device.
void Release(Bell& bell, size_t prepared)
{
    // When preparing header 2 fails, prepared is 2 and only headers 0 and 1 are unprepared.
    for (size_t i = 0; i < prepared; ++i)
        waveOutUnprepareHeader(bell.device, &bell.headers[i], sizeof bell.headers[i]);
    waveOutClose(bell.device);
    bell.device = nullptr;
}

bool OpenBell(Bell& bell)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kSampleRate * format.nBlockAlign;
    if (waveOutOpen(&bell.device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        bell.device = nullptr;
        return false;
    }
    bell.tone =
        SquareBeep(kSampleRate, kBellTone.hz, kBellTone.milliseconds, kBellTone.pauseMilliseconds, kBellAmplitude);
    // Every header plays the same samples: a queued beep is one more header written.
    for (size_t i = 0; i < bell.headers.size(); ++i) {
        WAVEHDR& header = bell.headers[i];
        header = {};
        header.lpData = reinterpret_cast<LPSTR>(bell.tone.data());
        header.dwBufferLength = static_cast<DWORD>(bell.tone.size() * sizeof(int16_t));
        if (waveOutPrepareHeader(bell.device, &header, sizeof header) != MMSYSERR_NOERROR) {
            Release(bell, i);
            return false;
        }
        header.dwFlags |= WHDR_DONE;  // nothing playing yet
    }
    return true;
}

}  // namespace

void RingBell(Bell& bell, uint64_t nowMs)
{
    if (!bell.enabled || bell.unavailable)
        return;
    if (bell.device == nullptr && !OpenBell(bell)) {
        // One failed opening is remembered, so later rings return at once.
        bell.unavailable = true;
        return;
    }
    // Set even if the beep is then turned away, so constant ringing keeps the device open.
    bell.lastRungAt = nowMs;
    if (!BeepJoinsQueue(BeepsSounding(bell)))
        return;
    const auto free = std::find_if_not(bell.headers.begin(), bell.headers.end(), &Sounding);
    // Cleared before the write, as the driver may set it as soon as the beep ends.
    free->dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    if (waveOutWrite(bell.device, &*free, sizeof *free) != MMSYSERR_NOERROR)
        free->dwFlags |= WHDR_DONE;
}

void QuietenBell(Bell& bell, uint64_t nowMs)
{
    if (bell.device != nullptr && nowMs - bell.lastRungAt >= kBellKeepOpenMs && BeepsSounding(bell) == 0)
        CloseBell(bell);
}

void CloseBell(Bell& bell)
{
    if (bell.device == nullptr)
        return;
    // Must come before Release: a header still queued cannot be unprepared.
    waveOutReset(bell.device);  // the beeps still playing or queued stop
    Release(bell, bell.headers.size());
}
