#include "machine/machine.h"

namespace {

// The adapter keeps 6-bit colour levels.
struct Level6 {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// Colours 0 to 15: bit 0 blue, bit 1 green, bit 2 red, each at two thirds, and bit 3 adds a third to
// all three channels. Brown (6) is the one exception: its green is a third, not two thirds.
constexpr uint8_t kColourThird = 0x15;
constexpr uint8_t kColourTwoThirds = 0x2A;
constexpr int kBrown = 6;

constexpr uint8_t StandardLevel(int colour, int bit)
{
    const int base = (colour & bit) != 0 ? kColourTwoThirds : 0;
    const int bright = (colour & 8) != 0 ? kColourThird : 0;
    return static_cast<uint8_t>(base + bright);
}

constexpr Level6 StandardColour(int colour)
{
    Level6 level{StandardLevel(colour, 4), StandardLevel(colour, 2), StandardLevel(colour, 1)};
    if (colour == kBrown) {
        level.green = kColourThird;
    }
    return level;
}

// Colours 16 to 31: the grey ramp, from black to white.
constexpr std::array<uint8_t, 16> kGreyLevels{0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                              0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Colours 32 to 247: nine wheels of 24 hues, for three intensities (high, medium, low) each in three
// saturations (high, medium, low). A wheel moves its channels between a low and a high level; a lower
// saturation raises the low level towards the high one.
struct WheelLevels {
    uint8_t low;
    uint8_t high;
};

constexpr int kIntensities = 3;
constexpr int kSaturations = 3;
constexpr int kHues = 24;
constexpr int kStepsPerSegment = 4;  // blue, magenta, red, yellow, green, cyan: 6 segments of 4 hues

constexpr WheelLevels kWheelLevels[kIntensities][kSaturations] = {
    {{0x00, 0x3F}, {0x1F, 0x3F}, {0x2D, 0x3F}},
    {{0x00, 0x1C}, {0x0E, 0x1C}, {0x14, 0x1C}},
    {{0x00, 0x10}, {0x08, 0x10}, {0x0B, 0x10}},
};

// Step 0 (low) to 4 (high) between the wheel's two levels, rounded to nearest, halves downwards.
constexpr uint8_t RampLevel(WheelLevels levels, int step)
{
    const int span = levels.high - levels.low;
    return static_cast<uint8_t>(levels.low + (span * step + 1) / kStepsPerSegment);
}

// How far a channel has risen at a hue, 0 to 4. Starting from blue, red rises over the first segment,
// stays high for two, falls over the fourth and stays low for the last two; green and blue follow
// the same shape a third of the wheel later and earlier.
constexpr int RampStep(int hue)
{
    const int wrapped = (hue + kHues) % kHues;
    const int rising = wrapped;
    const int falling = 4 * kStepsPerSegment - wrapped;
    const int step = rising < falling ? rising : falling;
    return step < 0 ? 0 : (step > kStepsPerSegment ? kStepsPerSegment : step);
}

constexpr Level6 WheelColour(WheelLevels levels, int hue)
{
    constexpr int third = kHues / 3;
    return {RampLevel(levels, RampStep(hue)), RampLevel(levels, RampStep(hue - third)),
            RampLevel(levels, RampStep(hue + third))};
}

// 6 bits to 8: the top two bits repeat in the bottom two, so 0x3F becomes 0xFF.
constexpr uint8_t Widen(uint8_t level) { return static_cast<uint8_t>(level << 2 | level >> 4); }

constexpr Rgb Widen(Level6 level) { return {Widen(level.red), Widen(level.green), Widen(level.blue)}; }

constexpr std::array<Rgb, 256> DefaultPalette()
{
    std::array<Rgb, 256> palette{};  // 248 to 255 stay black
    int colour = 0;
    for (int standard = 0; standard < 16; ++standard) {
        palette[colour++] = Widen(StandardColour(standard));
    }
    for (const uint8_t grey : kGreyLevels) {
        palette[colour++] = Widen(Level6{grey, grey, grey});
    }
    for (const auto& intensity : kWheelLevels) {
        for (const WheelLevels levels : intensity) {
            for (int hue = 0; hue < kHues; ++hue) {
                palette[colour++] = Widen(WheelColour(levels, hue));
            }
        }
    }
    return palette;
}

}  // namespace

constinit const std::array<Rgb, 256> kDefaultPalette = DefaultPalette();
