/*
 * Checks scaling that keeps source pixels evenly sized and sharp at sizes that are not whole
 * multiples. The tests compare planned whole factors, look for faults in scaled random pictures,
 * and match exact multiples against a plain nearest-neighbour scaler written here. The fault
 * finder is itself tested on pictures it must reject. The last tests rescale just the rows a
 * change reaches and compare the result with scaling the whole picture.
 */
#include "frontends/pc/sharp_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "machine/machine.h"
#include "tests/support/sharp_check.h"

namespace {

constexpr Extent kPicture{kScreenWidth, kScreenHeight};

// A picture of random palette colours: most neighbours differ, so nearly every edge is looked at.
std::vector<uint8_t> RandomPicture()
{
    // The fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 random{48};
    std::vector<uint8_t> rgb;
    for (int pixel = 0; pixel < kVisibleFrameBytes; ++pixel) {
        const Rgb colour = kDefaultPalette[random() % 256];
        rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return rgb;
}

// The reference scaler: whole-number division picks one source pixel for each target pixel, with
// no blending. At 640 wide, x = 3 takes source column 3 * 320 / 640 = 1.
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
    // Sized beforehand, because SharpScaleRgb fills the buffer it is given.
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
    // Width and height have separate factors, rounded down: 1440x1080 has room for 4 times 320 and
    // 5 times 200, so 1280x1000. A target smaller than the picture, 200x150, keeps factor 1.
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
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

TEST(SharpScale, AtAWholeMultipleItIsNearestNeighbour)
{
    const std::vector<uint8_t> picture = RandomPicture();
    // The factors are 2 and 2, then 5 and 6: nothing is left over to blend, so the bytes must
    // match exactly.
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
    // The counterpart: 1280x800 is exactly 4 times the picture both ways, so even
    // nearest-neighbour output must pass the check.
    EXPECT_TRUE(
        SharpnessFaults(Nearest(picture, {1280, 800}), {1280, 800}, {0, 0, 1280, 800}, picture, kPicture).empty());
    // The rectangle claims the picture starts one pixel further right than it does.
    EXPECT_FALSE(SharpnessFaults(Sharp(picture, kSize), kSize, {1, 0, 1280, 960}, picture, kPicture).empty());
}

// Rows changed in the source (a text row of the cursor's blink, a band of the picture): a frame that
// scales only SharpScaledRows of them over the last frame's target gives what scaling it all gives,
// and no target row outside those differs.
TEST(SharpScale, ScalingOnlyTheRowsTheChangeReachesGivesTheWhole)
{
    // The cases cover the last and first text rows, uneven factors, the whole picture, a single
    // row, the bottom row and an empty range.
    const struct {
        Extent source;
        Extent target;
        Rows changed;
    } cases[] = {{{640, 400}, {1280, 960}, {16 * 24, 16 * 25}},
                 {{640, 400}, {1280, 960}, {0, 16}},
                 {{640, 400}, {1100, 700}, {16 * 7, 16 * 8}},
                 {kPicture, {1590, 1170}, {0, 200}},
                 {kPicture, {1201, 901}, {99, 100}},
                 {kPicture, {400, 300}, {199, 200}},
                 {kPicture, {1280, 960}, {50, 50}}};
    std::mt19937 random{29};
    for (const auto& c : cases) {
        const auto pixels = static_cast<size_t>(c.source.width) * static_cast<size_t>(c.source.height);
        std::vector<uint8_t> before(pixels * 3);
        for (uint8_t& byte : before)
            byte = static_cast<uint8_t>(random());
        std::vector<uint8_t> after = before;
        // XOR with a nonzero value changes every byte of these rows, so a target row that depends
        // on them is likely to differ.
        for (int y = c.changed.first; y < c.changed.end; ++y)
            for (int x = 0; x < c.source.width * 3; ++x)
                after[static_cast<size_t>(y) * c.source.width * 3 + x] ^= 0x5A;
        const auto size = static_cast<size_t>(c.target.width) * static_cast<size_t>(c.target.height) * 3;
        std::vector<uint8_t> old(size);
        std::vector<uint8_t> whole(size);
        // old plays the last frame's target, and whole is the result a partial update must reach.
        SharpScaleRgb(before, c.source, old, c.target);
        SharpScaleRgb(after, c.source, whole, c.target);
        const Rows reached = SharpScaledRows(c.source, c.target, c.changed);
        const size_t row = static_cast<size_t>(c.target.width) * 3;
        for (int y = 0; y < c.target.height; ++y) {
            if (y >= reached.first && y < reached.end)
                continue;
            // Has to run before old is updated below, while it still shows the scaled picture from
            // before the change.
            EXPECT_TRUE(std::equal(old.begin() + y * row, old.begin() + (y + 1) * row, whole.begin() + y * row))
                << c.target.width << "x" << c.target.height << ": row " << y << " changed outside " << reached.first
                << " to " << reached.end;
        }
        // An empty change, rows 50 to 50, must reach no target row, and a real change must reach
        // at least one.
        EXPECT_EQ(reached.first == reached.end, c.changed.first == c.changed.end) << c.target.width;
        // Writes over old in place: rows outside the range keep the last frame's pixels, so a
        // range that is too small leaves old different from whole.
        SharpScaleRgbRows(after, c.source, old, c.target, reached);
        EXPECT_TRUE(old == whole) << c.source.width << "x" << c.source.height << " to " << c.target.width << "x"
                                  << c.target.height << ", rows " << c.changed.first << " to " << c.changed.end;
    }
}

// The cursor's text row reaches only a few target rows: the blink costs a sliver of a whole frame.
TEST(SharpScale, ATextRowReachesAFewTargetRows)
{
    const Rows reached = SharpScaledRows({640, 400}, {1280, 960}, {16 * 10, 16 * 11});
    // A text row of 16 source rows covers 16 * 960 / 400 = 38.4 target rows. Whole-number division
    // makes the lower bound 38, and the 2 extra rows allow for edges that fall partway into a
    // target row.
    EXPECT_LE(reached.end - reached.first, 960 / 25 + 2);
    EXPECT_GE(reached.end - reached.first, 960 / 25);
}

}  // namespace
