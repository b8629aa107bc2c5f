#include "frontends/pc/square_tone.h"

#include <gtest/gtest.h>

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

}  // namespace
