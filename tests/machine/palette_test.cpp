/*
 * Checks kDefaultPalette in three ways: against single anchor colours, against a whole table
 * assembled here, and by the relations its colours must keep. The table route goes from the small
 * 6-bit tables through DocumentedPalette to Widened, which gives the 8-bit channels that are
 * compared. Indexes 0 to 15 are the standard colours, 16 to 31 the greys, 32 to 247 the nine
 * wheels of 24 hues, and 248 to 255 black. The wheel tests find an entry as 32 + 24 * wheel + hue.
 */
#include "machine/machine.h"

#include <gtest/gtest.h>

#include <array>

// Beside Rgb, where the test macros find them.
static bool operator==(const Rgb& a, const Rgb& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

// The channels are converted to int because a uint8_t would be streamed as a character.
static void PrintTo(const Rgb& colour, std::ostream* out)
{
    *out << "(" << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ")";
}

namespace {

// The colour is given in 8-bit channels, already widened, so these cases do not depend on the
// 6-bit tables below.
struct AnchorCase {
    int index;
    Rgb colour;
};

class PaletteAnchor : public testing::TestWithParam<AnchorCase> {};

TEST_P(PaletteAnchor, HasItsColour)
{
    EXPECT_EQ(kDefaultPalette[GetParam().index], GetParam().colour) << "colour " << GetParam().index;
}

// The levels here are 6-bit 0x2A widened to 0xAA, 0x15 to 0x55 and 0x3F to 0xFF.
INSTANTIATE_TEST_SUITE_P(StandardColours, PaletteAnchor,
                         testing::Values(AnchorCase{0, {0x00, 0x00, 0x00}}, AnchorCase{1, {0x00, 0x00, 0xAA}},
                                         AnchorCase{2, {0x00, 0xAA, 0x00}}, AnchorCase{3, {0x00, 0xAA, 0xAA}},
                                         AnchorCase{4, {0xAA, 0x00, 0x00}}, AnchorCase{5, {0xAA, 0x00, 0xAA}},
                                         AnchorCase{6, {0xAA, 0x55, 0x00}}, AnchorCase{7, {0xAA, 0xAA, 0xAA}},
                                         AnchorCase{8, {0x55, 0x55, 0x55}}, AnchorCase{9, {0x55, 0x55, 0xFF}},
                                         AnchorCase{10, {0x55, 0xFF, 0x55}}, AnchorCase{11, {0x55, 0xFF, 0xFF}},
                                         AnchorCase{12, {0xFF, 0x55, 0x55}}, AnchorCase{13, {0xFF, 0x55, 0xFF}},
                                         AnchorCase{14, {0xFF, 0xFF, 0x55}}, AnchorCase{15, {0xFF, 0xFF, 0xFF}}));

// The first hue of each wheel is its blue; 6-bit 0x1F widens to 0x7D, 0x2D to 0xB6, 0x1C to 0x71 and
// 0x10 to 0x41.
INSTANTIATE_TEST_SUITE_P(WheelBlues, PaletteAnchor,
                         testing::Values(AnchorCase{32, {0x00, 0x00, 0xFF}}, AnchorCase{56, {0x7D, 0x7D, 0xFF}},
                                         AnchorCase{80, {0xB6, 0xB6, 0xFF}}, AnchorCase{104, {0x00, 0x00, 0x71}},
                                         AnchorCase{176, {0x00, 0x00, 0x41}}, AnchorCase{33, {0x41, 0x00, 0xFF}},
                                         AnchorCase{36, {0xFF, 0x00, 0xFF}}, AnchorCase{40, {0xFF, 0x00, 0x00}},
                                         AnchorCase{44, {0xFF, 0xFF, 0x00}}, AnchorCase{48, {0x00, 0xFF, 0x00}},
                                         AnchorCase{52, {0x00, 0xFF, 0xFF}}, AnchorCase{55, {0x00, 0x41, 0xFF}}));

// The adapter's documented default values, 6 bits a channel, written down apart from the code that
// builds the palette: the 16 colours of the older colour adapter, 16 greys, then nine wheels of 24 hues
// (high, medium, low intensity, each at high, medium, low saturation) and 8 blacks.
struct Level6 {
    // Each channel runs from 0 to 0x3F, the range for which Widened fits a byte.
    int red;
    int green;
    int blue;
};

// Bits 0, 1 and 2 of the index add 0x2A to blue, green and red, and bit 3 adds 0x15 to all three:
// index 9 gives 0x15, 0x15, 0x3F. Index 6 is the exception, with its green at 0x15 instead of
// 0x2A.
constexpr Level6 kStandardColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
};

// The steps grow unevenly, from 3 to 7 apart, so the levels are listed and not computed.
constexpr int kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                            0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// Each wheel's five levels, from its low to its high one.
constexpr int kWheelLevels[9][5] = {
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
};

// Which of its five levels each channel takes at each hue: blue, to magenta, red, yellow, green, cyan
// and back towards blue.
constexpr int kHueLevels[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

// Puts the small tables together in palette order, still at 6 bits a channel.
std::array<Level6, 256> DocumentedPalette()
{
    std::array<Level6, 256> palette{};  // 248 to 255 black
    for (int index = 0; index < 16; ++index) {
        palette[index] = kStandardColours[index];
        palette[16 + index] = {kGreys[index], kGreys[index], kGreys[index]};
    }
    for (int wheel = 0; wheel < 9; ++wheel) {
        for (int hue = 0; hue < 24; ++hue) {
            const int* levels = kWheelLevels[wheel];
            // The hue picks a position for each channel and the wheel says which level stands
            // there. Index 33 is wheel 0, hue 1: positions 1, 0, 4 give 0x10, 0x00, 0x3F, which
            // widen to the anchor 0x41, 0x00, 0xFF. The last wheel's last hue lands on 32 + 24 * 8
            // + 23 = 247.
            palette[32 + 24 * wheel + hue] = {levels[kHueLevels[hue][0]], levels[kHueLevels[hue][1]],
                                              levels[kHueLevels[hue][2]]};
        }
    }
    return palette;
}

// 6 bits to 8 with the top two bits repeated below, so that 0x3F is full brightness.
uint8_t Widened(int level) { return static_cast<uint8_t>(level << 2 | level >> 4); }

TEST(DefaultPalette, EveryColourIsTheAdaptersDocumentedDefault)
{
    const std::array<Level6, 256> documented = DocumentedPalette();
    // Every index is compared, so an error outside the anchors shows here, with the colour's
    // number in the message.
    for (int index = 0; index < 256; ++index) {
        const Level6 level = documented[index];
        EXPECT_EQ(kDefaultPalette[index], (Rgb{Widened(level.red), Widened(level.green), Widened(level.blue)}))
            << "colour " << index;
    }
}

TEST(DefaultPalette, GreysRiseFromBlackToWhite)
{
    EXPECT_EQ(kDefaultPalette[16], (Rgb{0, 0, 0}));
    EXPECT_EQ(kDefaultPalette[31], (Rgb{0xFF, 0xFF, 0xFF}));
    for (int index = 16; index < 32; ++index) {
        const Rgb grey = kDefaultPalette[index];
        EXPECT_TRUE(grey.red == grey.green && grey.green == grey.blue) << "colour " << index;
        // The first grey has no darker neighbour to compare with: index 15 before it is white.
        if (index > 16) {
            EXPECT_GT(grey.red, kDefaultPalette[index - 1].red) << "colour " << index;
        }
    }
}

TEST(DefaultPalette, EndsInBlack)
{
    // The wheels end at 32 + 9 * 24 = 248, so the blacks fill the rest of the table.
    for (int index = 248; index < 256; ++index) {
        EXPECT_EQ(kDefaultPalette[index], (Rgb{0, 0, 0})) << "colour " << index;
    }
}

// Counts how many channels differ, from 0 to 3, whatever the size of the difference.
int ChannelsChanged(const Rgb& a, const Rgb& b)
{
    return (a.red != b.red ? 1 : 0) + (a.green != b.green ? 1 : 0) + (a.blue != b.blue ? 1 : 0);
}

// Blue, magenta, red, yellow, green, cyan, four hues apart: high where the pure colour has its
// channel, low elsewhere.
TEST(DefaultPalette, EveryWheelWalksTheSixPureColoursChangingOneChannelAtATime)
{
    // The columns are red, green and blue, and true stands for the wheel's high level.
    constexpr bool kPure[6][3] = {{false, false, true}, {true, false, true},  {true, false, false},
                                  {true, true, false},  {false, true, false}, {false, true, true}};
    for (int wheel = 0; wheel < 9; ++wheel) {
        const int first = 32 + 24 * wheel;
        // A wheel starts at its blue, so that one colour gives both levels: red holds the low one
        // and blue the high one.
        const uint8_t low = kDefaultPalette[first].red;
        const uint8_t high = kDefaultPalette[first].blue;
        EXPECT_LT(low, high) << "wheel " << wheel;
        for (int segment = 0; segment < 6; ++segment) {
            const Rgb pure = kDefaultPalette[first + 4 * segment];
            const Rgb expected{kPure[segment][0] ? high : low, kPure[segment][1] ? high : low,
                               kPure[segment][2] ? high : low};
            EXPECT_EQ(pure, expected) << "wheel " << wheel << " segment " << segment;
        }
        for (int hue = 0; hue < 24; ++hue) {
            // The remainder closes the ring, so hue 23 is also compared with hue 0. In wheel 0
            // these are levels 0, 1, 4 and 0, 0, 4, where only green differs.
            const Rgb next = kDefaultPalette[first + (hue + 1) % 24];
            EXPECT_EQ(ChannelsChanged(kDefaultPalette[first + hue], next), 1) << "wheel " << wheel << " hue " << hue;
        }
    }
}

TEST(DefaultPalette, LowerIntensityAndSaturationGiveDarkerAndPalerWheels)
{
    for (int intensity = 0; intensity < 3; ++intensity) {
        for (int saturation = 0; saturation < 3; ++saturation) {
            // Wheels are ordered by intensity first and saturation second, the strongest of each
            // at 0. Blue, the first hue, shows a wheel's high level in its blue channel and its
            // low level in its red.
            const Rgb blue = kDefaultPalette[32 + 24 * (3 * intensity + saturation)];
            if (saturation > 0) {
                const Rgb moreSaturated = kDefaultPalette[32 + 24 * (3 * intensity + saturation - 1)];
                // Less saturation raises the low level and keeps the high one: index 56 has 0x7D
                // in red where index 32 has 0, and both have 0xFF in blue.
                EXPECT_EQ(blue.blue, moreSaturated.blue);
                EXPECT_GT(blue.red, moreSaturated.red);
            }
            if (intensity > 0) {
                const Rgb brighter = kDefaultPalette[32 + 24 * (3 * (intensity - 1) + saturation)];
                // Less intensity lowers the high level: index 104 has 0x71 in blue where index 32
                // has 0xFF.
                EXPECT_LT(blue.blue, brighter.blue);
            }
        }
    }
}

}  // namespace
