#include "frontends/win32/bell.h"

#include "frontends/pc/square_tone.h"
#include "frontends/session/host_session.h"

namespace {

constexpr DWORD kSampleRate = 44100;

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
    bell.tone = SquareTone(kSampleRate, kBellTone.hz, kBellTone.milliseconds, kBellAmplitude);
    bell.header = {};
    bell.header.lpData = reinterpret_cast<LPSTR>(bell.tone.data());
    bell.header.dwBufferLength = static_cast<DWORD>(bell.tone.size() * sizeof(int16_t));
    if (waveOutPrepareHeader(bell.device, &bell.header, sizeof bell.header) != MMSYSERR_NOERROR) {
        waveOutClose(bell.device);
        bell.device = nullptr;
        return false;
    }
    bell.header.dwFlags |= WHDR_DONE;  // nothing playing yet
    return true;
}

bool Sounding(const Bell& bell) { return (bell.header.dwFlags & WHDR_DONE) == 0; }

}  // namespace

void RingBell(Bell& bell, uint64_t nowMs)
{
    if (!bell.enabled || bell.unavailable)
        return;
    if (bell.device == nullptr && !OpenBell(bell)) {
        bell.unavailable = true;
        return;
    }
    bell.lastRungAt = nowMs;
    if (Sounding(bell))
        return;
    bell.header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    if (waveOutWrite(bell.device, &bell.header, sizeof bell.header) != MMSYSERR_NOERROR)
        bell.header.dwFlags |= WHDR_DONE;
}

void QuietenBell(Bell& bell, uint64_t nowMs)
{
    if (bell.device != nullptr && nowMs - bell.lastRungAt >= kBellKeepOpenMs && !Sounding(bell))
        CloseBell(bell);
}

void CloseBell(Bell& bell)
{
    if (bell.device == nullptr)
        return;
    waveOutReset(bell.device);  // a beep still playing stops
    waveOutUnprepareHeader(bell.device, &bell.header, sizeof bell.header);
    waveOutClose(bell.device);
    bell.device = nullptr;
}
