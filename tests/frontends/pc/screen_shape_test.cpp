/*
 * Checks the arithmetic that fits the screen into an output area and picks the first window's
 * size, and the lookup of shapes and pixel blocks by name. Two parameterised tests each run a
 * table of sizes for the two shapes. The remaining tests compare names with the values they stand
 * for.
 */
#include "frontends/pc/screen_shape.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>

namespace {

struct LetterboxCase {
    Extent output;
    ScreenShape shape;
    Placement expected;
};

void PrintTo(const LetterboxCase& c, std::ostream* out)
{
    *out << c.output.width << "x" << c.output.height << " at " << c.shape.aspect.width << ":" << c.shape.aspect.height;
}

class LetterboxTable : public testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTable, LargestCentredRectangleOfTheAspect)
{
    // The tighter side sets the size and the spare space is halved. For 1920x1080 at 4:3 the
    // height limits: 1080 * 4 / 3 = 1440 wide, and (1920 - 1440) / 2 = 240 to the left. Halves
    // round down, so the spare pixel of 641 leaves x at 0, and a 1x1 output gets height 0.
    Placement got = Letterbox(GetParam().output, GetParam().shape);
    const Placement& want = GetParam().expected;
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, LetterboxTable,
    testing::Values(LetterboxCase{{640, 480}, kMonitorShape, {0, 0, 640, 480}},
                    LetterboxCase{{1920, 1440}, kMonitorShape, {0, 0, 1920, 1440}},
                    LetterboxCase{{1920, 1080}, kMonitorShape, {240, 0, 1440, 1080}},  // bars left and right
                    LetterboxCase{{800, 1000}, kMonitorShape, {0, 200, 800, 600}},     // bars above and below
                    LetterboxCase{{641, 480}, kMonitorShape, {0, 0, 640, 480}},        // an odd pixel left over
                    LetterboxCase{{1920, 1080}, kSquarePixelShape, {96, 0, 1728, 1080}},
                    LetterboxCase{{1, 1}, kMonitorShape, {0, 0, 1, 0}},
                    LetterboxCase{{0, 0}, kMonitorShape, {0, 0, 0, 0}}));

struct FirstWindowCase {
    Extent usable;
    ScreenShape shape;
    Extent expected;
};

void PrintTo(const FirstWindowCase& c, std::ostream* out)
{
    *out << c.usable.width << "x" << c.usable.height << " at " << c.shape.aspect.width << ":" << c.shape.aspect.height;
}

class FirstWindowTable : public testing::TestWithParam<FirstWindowCase> {};

TEST_P(FirstWindowTable, WholeMultipleThatFits)
{
    // The unit is 640x480 at 4:3 and 640x400 for square pixels. In 1920x1040 the width has room
    // for 3 units but the height for 2, giving 1280x960. One pixel less than 1280 drops to a
    // single unit, which is kept even where 800x400 cannot hold it.
    Extent got = FirstWindowSize(GetParam().usable, GetParam().shape);
    EXPECT_EQ(got.width, GetParam().expected.width);
    EXPECT_EQ(got.height, GetParam().expected.height);
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstWindowTable,
                         testing::Values(FirstWindowCase{{1920, 1040}, kMonitorShape, {1280, 960}},
                                         FirstWindowCase{{3840, 2100}, kMonitorShape, {2560, 1920}},
                                         FirstWindowCase{{1280, 960}, kMonitorShape, {1280, 960}},
                                         FirstWindowCase{{1279, 960}, kMonitorShape, {640, 480}},
                                         FirstWindowCase{{800, 400}, kMonitorShape, {640, 480}},  // never below scale 1
                                         FirstWindowCase{{1920, 1040}, kSquarePixelShape, {1280, 800}}));

TEST(ScreenShapeNames, SquareAndFourByThree)
{
    // The aspect's width is enough to tell the two apart: 8 for square pixels, 4 for the monitor's
    // shape.
    EXPECT_EQ(ShapeNamed("square")->aspect.width, 8);
    EXPECT_EQ(ShapeNamed("4:3")->aspect.width, 4);
    EXPECT_FALSE(ShapeNamed("wide").has_value());
    EXPECT_FALSE(ShapeNamed("").has_value());
}

// The first way saves the picture alone; every other names the copy beside it by its block, WxH.
TEST(ShotScales, TheDefaultIsThePictureAloneAndEachCopyIsNamedForItsBlock)
{
    EXPECT_EQ(std::begin(kShotScales)->value, PixelBlock{});
    // Skips the first entry, whose empty block means no copy. For the others, name and block must
    // convert into each other both ways, or a chosen name would not match the copy's label.
    for (const auto& scale : std::span{kShotScales}.subspan(1)) {
        EXPECT_NE(scale.value, PixelBlock{}) << scale.name;
        EXPECT_EQ(PixelBlockText(scale.value), scale.name);
        EXPECT_EQ(PixelBlockNamed(scale.name), scale.value);
    }
}

}  // namespace
