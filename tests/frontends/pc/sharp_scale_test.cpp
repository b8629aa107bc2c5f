#include "frontends/pc/sharp_scale.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "machine/machine.h"
#include "tests/support/sharp_check.h"

namespace {

constexpr Extent kPicture{kScreenWidth, kScreenHeight};

// A picture of random palette colours: most neighbours differ, so nearly every edge is looked at.
std::vector<uint8_t> RandomPicture()
{
    std::mt19937 random{48};
    std::vector<uint8_t> rgb;
    for (int pixel = 0; pixel < kVisibleFrameBytes; ++pixel) {
        const Rgb colour = kDefaultPalette[random() % 256];
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return rgb;
}

std::vector<uint8_t> Nearest(const std::vector<uint8_t>& picture, Extent size)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const auto index =
                (static_cast<size_t>(y * kScreenHeight / size.height) * kScreenWidth + x * kScreenWidth / size.width) *
                3;
            rgb.insert(rgb.end(), &picture[index], &picture[index] + 3);
        }
    }
    return rgb;
}

std::vector<uint8_t> Sharp(const std::vector<uint8_t>& picture, Extent size)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(size.width) * size.height * 3);
    SharpScaleRgb(picture, kPicture, rgb, size);
    return rgb;
}

TEST(SharpScale, BlowsUpByTheLargestWholeFactorsThatFit)
{
    struct Case {
        Extent target;
        Extent whole;
    };
    const Case cases[] = {
        {{640, 480}, {640, 400}}, {{1280, 960}, {1280, 800}}, {{1440, 1080}, {1280, 1000}}, {{1000, 750}, {960, 600}},
        {{320, 240}, {320, 200}}, {{200, 150}, {320, 200}},   {{1600, 1200}, {1600, 1200}},
    };
    for (const Case& test : cases) {
        const SharpScale plan = PlanSharpScale(kPicture, test.target);
        EXPECT_EQ(plan.whole.width, test.whole.width) << test.target.width << "x" << test.target.height;
        EXPECT_EQ(plan.whole.height, test.whole.height) << test.target.width << "x" << test.target.height;
        EXPECT_EQ(plan.target.width, test.target.width);
    }
}

TEST(SharpScale, EveryPixelKeepsItsSizeAndItsColourInside)
{
    const std::vector<uint8_t> picture = RandomPicture();
    for (Extent size : {Extent{1280, 960}, Extent{1000, 750}, Extent{1440, 1080}, Extent{960, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const auto faults =
            SharpnessFaults(Sharp(picture, size), size, {0, 0, size.width, size.height}, picture, kPicture);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

TEST(SharpScale, AtAWholeMultipleItIsNearestNeighbour)
{
    const std::vector<uint8_t> picture = RandomPicture();
    for (Extent size : {Extent{640, 400}, Extent{1600, 1200}})
        EXPECT_EQ(Sharp(picture, size), Nearest(picture, size)) << size.width << "x" << size.height;
}

// The check itself: nearest-neighbour scaling to 1280 by 960 makes rows of 4 and 5 screen rows, and
// the check sees it; a shifted picture is seen too.
TEST(SharpScale, TheCheckFindsUnevenAndMisplacedPixels)
{
    const std::vector<uint8_t> picture = RandomPicture();
    constexpr Extent kSize{1280, 960};
    EXPECT_FALSE(SharpnessFaults(Nearest(picture, kSize), kSize, {0, 0, 1280, 960}, picture, kPicture).empty());
    EXPECT_TRUE(
        SharpnessFaults(Nearest(picture, {1280, 800}), {1280, 800}, {0, 0, 1280, 800}, picture, kPicture).empty());
    EXPECT_FALSE(SharpnessFaults(Sharp(picture, kSize), kSize, {1, 0, 1280, 960}, picture, kPicture).empty());
}

}  // namespace
