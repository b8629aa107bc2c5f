#include "frontends/pc/square_tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// A square wave: only the two levels, starting high, changing level twice a period.
TEST(SquareTone, TheToneIsASquareWaveOfItsPitchAndLength)
{
    const struct {
        int rate;
        int hz;
        int milliseconds;
    } cases[] = {{44100, 900, 120}, {48000, 1000, 100}, {22050, 440, 250}};
    for (const auto& c : cases) {
        std::vector<int16_t> tone = SquareTone(c.rate, c.hz, c.milliseconds, 6000);
        ASSERT_EQ(tone.size(), static_cast<size_t>(c.rate * c.milliseconds / 1000)) << c.rate;
        EXPECT_EQ(tone.front(), 6000);
        int changes = 0;
        for (size_t i = 0; i < tone.size(); ++i) {
            ASSERT_TRUE(tone[i] == 6000 || tone[i] == -6000) << i;
            changes += i > 0 && tone[i] != tone[i - 1];
        }
        int expected = 2 * c.hz * c.milliseconds / 1000;
        EXPECT_NEAR(changes, expected, 1) << c.hz << " Hz";
    }
}

// A beep is its tone, then silence as long as the pause: queued beeps sound apart.
TEST(SquareTone, ABeepIsTheToneThenItsPause)
{
    const std::vector<int16_t> tone = SquareTone(44100, 900, 120, 6000);
    const std::vector<int16_t> beep = SquareBeep(44100, 900, 120, 60, 6000);
    ASSERT_EQ(beep.size(), tone.size() + 44100 * 60 / 1000);
    EXPECT_TRUE(std::equal(tone.begin(), tone.end(), beep.begin()));
    EXPECT_TRUE(std::all_of(beep.begin() + static_cast<std::ptrdiff_t>(tone.size()), beep.end(),
                            [](int16_t sample) { return sample == 0; }));
}

// The beeps a device still plays, from the samples queued: a beep begun counts whole.
TEST(SquareTone, BeepsWaitingCountsABeepBegunAsOne)
{
    const struct {
        size_t queued;
        int waiting;
    } cases[] = {{0, 0}, {1, 1}, {100, 1}, {101, 2}, {200, 2}, {350, 4}, {400, 4}, {401, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(BeepsWaiting(c.queued, 100), c.waiting) << c.queued;
    EXPECT_EQ(BeepsWaiting(5, 0), 0);
}

// Beeps rung at moments apart, on a device that plays one beep's samples in beepMs: how many it plays.
int BeepsPlayed(int rings, int apartMs, int beepMs)
{
    const auto beepSamples = static_cast<size_t>(beepMs);  // a sample a millisecond
    size_t queuedUntil = 0;                                // the moment the queue is played out
    int played = 0;
    for (int ring = 0; ring < rings; ++ring) {
        const auto now = static_cast<size_t>(ring * apartMs);
        const size_t queued = queuedUntil > now ? queuedUntil - now : 0;
        if (!BeepJoinsQueue(BeepsWaiting(queued, beepSamples)))
            continue;
        queuedUntil = now + queued + beepSamples;
        ++played;
    }
    return played;
}

// Keys dropped one after another each beep, as the PC's would sound one after another, up to
// kMostBeepsQueued at once; a key held down beeps no longer than that after it is let go.
TEST(SquareTone, BeepsRungWhileOneSoundsAreQueuedUpToAFew)
{
    const int beepMs = 180;  // the viewers' beep: 120 ms of tone, 60 of silence
    EXPECT_EQ(BeepsPlayed(3, 400, beepMs), 3);
    EXPECT_EQ(BeepsPlayed(3, 40, beepMs), 3);
    EXPECT_EQ(BeepsPlayed(kMostBeepsQueued, 0, beepMs), kMostBeepsQueued);
    EXPECT_EQ(BeepsPlayed(kMostBeepsQueued + 5, 0, beepMs), kMostBeepsQueued);
    EXPECT_GE(BeepsPlayed(5, 40, beepMs), kMostBeepsQueued);
    // A key held at a typematic 30 a second for two seconds: the queue stays at its few.
    EXPECT_LE(BeepsPlayed(60, 33, beepMs), 2000 / beepMs + kMostBeepsQueued);
}

}  // namespace
