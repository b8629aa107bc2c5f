/*
 * Checks how a pixel becomes a colour index: a view's bounds and pan turn the pixel into a point
 * c, and the escape count of c is taken modulo 255. Zooming halves or doubles the bounds while
 * panning moves only the pixel offset, so the two are tested apart and then together. The edge
 * cases come from the number formats: 48-bit real bounds overflow or fall to zero, and 16-bit
 * offsets wrap round. Expected counts are checked against a second implementation and, at some
 * points, against plain double arithmetic.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/arithmetic_errors.h"
#include "core/escape_count.h"
#include "core/view.h"
#include "tests/support/extended_values.h"
#include "tests/support/x87_extended.h"

namespace {

// Pixels are counted from the middle of a 320 by 200 screen, so the ranges are lopsided by one:
// column 0 is -160 and column 319 is 159.
constexpr int kScreenLeft = -160;
constexpr int kScreenRight = 159;
constexpr int kScreenTop = -100;
constexpr int kScreenBottom = 99;

struct CountCase {
    int16_t limit;
    int16_t x;
    int16_t y;
    // The count after the modulo, so it equals the limit only for limits below 255.
    int16_t expected;
};

// GoogleTest finds this overload by argument type and uses it to name the failing case instead of
// dumping its bytes.
void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << "limit " << c.limit << " at (" << c.x << ", " << c.y << ")";
}

class DefaultViewCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(DefaultViewCount, IsTheColourIndex)
{
    const CountCase& c = GetParam();
    EXPECT_EQ(EscapeCount(ViewState{}, c.limit, c.x, c.y), c.expected);
    EXPECT_EQ(EscapeCountX87(ViewState{}, c.limit, c.x, c.y), c.expected);
}

// The two cases with |z|^2 exactly 4 pin the comparison as strictly greater: c = -2i goes on to a
// second iteration and c = -2 runs to the limit.
INSTANTIATE_TEST_SUITE_P(Limit100, DefaultViewCount,
                         ::testing::Values(CountCase{100, 0, 0, 100},     // c = 0
                                           CountCase{100, -160, 0, 1},    // c = -3.2
                                           CountCase{100, -60, 0, 100},   // c = -1.2
                                           CountCase{100, 40, -50, 2},    //
                                           CountCase{100, -30, 30, 12},   //
                                           CountCase{100, 0, -100, 2},    // c = -2i: |z|^2 exactly 4 first
                                           CountCase{100, 159, 99, 1},    //
                                           CountCase{100, -100, 0, 100})  // c = -2: |z|^2 exactly 4 always
);

// Points that never escape show the modulo alone: 300 gives 45, 255 gives 0, 256 gives 1 and 32767
// gives 127. A colour of 0 therefore does not mean zero iterations.
INSTANTIATE_TEST_SUITE_P(OtherLimits, DefaultViewCount,
                         ::testing::Values(CountCase{300, 0, 0, 45}, CountCase{300, -10, 0, 45},
                                           CountCase{300, -100, 0, 45}, CountCase{255, 0, 0, 0},
                                           CountCase{255, -100, 0, 0}, CountCase{256, 0, 0, 1},
                                           CountCase{256, -60, 0, 1}, CountCase{1, 0, 0, 1},
                                           CountCase{32767, 0, 0, 32767 % 255}));

// The same formula in plain double precision, nothing narrowed: the default view spans 2 per 100 pixels.
int16_t DoubleEscapeCount(int16_t limit, int16_t x, int16_t y)
{
    double zr = 0;
    double zi = 0;
    int32_t n = 0;
    for (;;) {
        // The imaginary part needs the real part from before this iteration, which the next line
        // overwrites.
        const double t = zr;
        zr = (zr * zr - zi * zi) + (2.0 * x) / 100;
        zi = (t * 2) * zi + (2.0 * y) / 100;
        ++n;
        // Tested after the increment, so at least one iteration is counted. The limit is matched
        // by equality and must be 1 or more.
        if (zr * zr + zi * zi > 4 || n == limit)
            return static_cast<int16_t>(n % 255);
    }
}

// c = (-1.92, -0.56) and its kin narrow to values slightly larger in magnitude, so |z|^2 after the first
// iteration is slightly above 4; without the narrowing it is not.
TEST(EscapeCount, NarrowingDecidesTheFirstEscape)
{
    // Each pair lies exactly on the circle |c| = 2: 1.92² + 0.56² = 4 and 1.6² + 1.2² = 4. The
    // least rounding outwards thus changes the count from 2 to 1.
    const int16_t points[][2] = {{96, 28}, {28, 96}, {80, 60}, {60, 80}};
    for (const auto& point : points) {
        for (const int sx : {-1, 1}) {
            for (const int sy : {-1, 1}) {
                const auto x = static_cast<int16_t>(sx * point[0]);
                const auto y = static_cast<int16_t>(sy * point[1]);
                EXPECT_EQ(EscapeCount(ViewState{}, 50, x, y), 1) << "(" << x << ", " << y << ")";
                EXPECT_EQ(EscapeCountX87(ViewState{}, 50, x, y), 1) << "(" << x << ", " << y << ")";
                EXPECT_EQ(DoubleEscapeCount(50, x, y), 2) << "(" << x << ", " << y << ")";
            }
        }
    }
}

// Ties the double version to counts from the table above, so that its different answer on the
// circle comes from the narrowing and not from another formula.
TEST(EscapeCount, AgreesWithDoublePrecisionAwayFromTheEdges)
{
    EXPECT_EQ(DoubleEscapeCount(100, 0, 0), 100);
    EXPECT_EQ(DoubleEscapeCount(100, -160, 0), 1);
    EXPECT_EQ(DoubleEscapeCount(100, -30, 30), 12);
}

// A bound of 2^126 is still representable, but the corner pixel lies 3.2 bounds to the left of the
// origin, and 3.2 × 2^126 is beyond the largest 48-bit real, just under 2^127.
TEST(ZoomOut, After126TheFirstSampleOverflows)
{
    ViewState view;
    for (int step = 1; step <= 126; ++step)
        ZoomOut(view);
    EXPECT_EQ(ToExtended(view.xMax), PowerOfTwo(126));
    EXPECT_EQ(ToExtended(view.yMin), Negated(PowerOfTwo(126)));
    ExpectRunTimeError([&] { EscapeCount(view, 100, -160, -100); }, kErrorFloatingPointOverflow, kAtNarrowing);
    ExpectRunTimeError([&] { EscapeCountX87(view, 100, -160, -100); }, kErrorFloatingPointOverflow, kAtNarrowing);
    EXPECT_EQ(EscapeCount(view, 100, 10, 10), 1);  // a c near the origin still fits
}

// The bounds start at 1 and double, so this step would need 2^127. The error leaves ZoomOut
// itself, before any pixel is sampled.
TEST(ZoomOut, The127thOverflowsAtTheFirstBound)
{
    ViewState view;
    for (int step = 1; step <= 126; ++step)
        ZoomOut(view);
    ExpectRunTimeError([&] { ZoomOut(view); }, kErrorFloatingPointOverflow, kAtNarrowing);
}

// The smallest positive 48-bit real is 2^-128, so halving it once more gives zero, quietly and
// without a run-time error.
TEST(ZoomIn, After128TheBoundsAreTheSmallestAndThen129thMakesThemZero)
{
    ViewState view;
    for (int step = 1; step <= 128; ++step)
        ZoomIn(view);
    EXPECT_EQ(ToExtended(view.xMax), PowerOfTwo(-128));
    EXPECT_EQ(ToExtended(view.xMin), Negated(PowerOfTwo(-128)));
    EXPECT_EQ(ToExtended(view.yMax), PowerOfTwo(-128));
    EXPECT_EQ(ToExtended(view.yMin), Negated(PowerOfTwo(-128)));

    ZoomIn(view);
    EXPECT_EQ(view.xMax, kRealZero);
    EXPECT_EQ(view.xMin, kRealZero);
    EXPECT_EQ(view.yMax, kRealZero);
    EXPECT_EQ(view.yMin, kRealZero);
    // With zero bounds c is 0 for the whole screen, which never escapes, so the count is the
    // limit. ASSERT stops at the first wrong pixel rather than reporting up to 64,000 of them.
    for (int y = kScreenTop; y <= kScreenBottom; ++y)
        for (int x = kScreenLeft; x <= kScreenRight; ++x)
            ASSERT_EQ(EscapeCount(view, 7, static_cast<int16_t>(x), static_cast<int16_t>(y)), 7);

    ZoomOut(view);  // only a reset brings a zero bound back
    EXPECT_EQ(view.xMax, kRealZero);
    ResetView(view);
    EXPECT_EQ(view.xMax, kRealOne);
}

TEST(ZoomIn, HalvesEveryBoundAndKeepsThePan)
{
    ViewState view;
    PanBy(view, 50, -100);
    ZoomIn(view);
    // These words are one half; the negative bounds differ only in the top bit of the last word,
    // the sign.
    EXPECT_EQ(view.xMax, Real48FromWords(0x0080, 0x0000, 0x0000));
    EXPECT_EQ(view.xMin, Real48FromWords(0x0080, 0x0000, 0x8000));
    EXPECT_EQ(view.yMax, Real48FromWords(0x0080, 0x0000, 0x0000));
    EXPECT_EQ(view.yMin, Real48FromWords(0x0080, 0x0000, 0x8000));
    // The pan is kept in pixels, not in plane units, so it must not be halved with the bounds.
    EXPECT_EQ(view.panX, 50);
    EXPECT_EQ(view.panY, -100);
}

// The count a saved picture's name takes: in and out from the whole set, down to the zero bounds.
TEST(ZoomCount, IsTheZoomsInLessThoseOut)
{
    // The last case shows where the count sticks: the 129th zoom in makes the bounds zero, and
    // neither the 130th nor the five zooms out can change them, so it stays 129 instead of 125.
    const struct {
        int in;
        int out;
        int count;
    } cases[] = {{0, 0, 0},      {1, 0, 1},     {3, 1, 2},     {0, 1, -1},
                 {0, 126, -126}, {128, 0, 128}, {129, 0, 129}, {130, 5, 129}};
    for (const auto& zooms : cases) {
        ViewState view;
        // A pan must have no influence on the count.
        PanBy(view, 50, -100);
        for (int step = 0; step < zooms.in; ++step)
            ZoomIn(view);
        for (int step = 0; step < zooms.out; ++step)
            ZoomOut(view);
        EXPECT_EQ(ZoomCount(view), zooms.count) << zooms.in << " in, " << zooms.out << " out";
    }
}

TEST(ResetView, RestoresTheDefault)
{
    ViewState view;
    ZoomOut(view);
    PanBy(view, -50, 50);
    ResetView(view);
    EXPECT_EQ(view.xMax, kRealOne);
    EXPECT_EQ(view.xMin, kRealMinusOne);
    EXPECT_EQ(view.yMax, kRealOne);
    EXPECT_EQ(view.yMin, kRealMinusOne);
    EXPECT_EQ(view.panX, 0);
    EXPECT_EQ(view.panY, 0);
}

TEST(PanBy, AddsIn32BitsAndWraps)
{
    ViewState view;
    PanBy(view, 50, -50);
    PanBy(view, 50, -50);
    EXPECT_EQ(view.panX, 100);
    EXPECT_EQ(view.panY, -100);
    // Set directly, since reaching the 32-bit edge by steps of 50 would take millions of calls.
    view.panX = std::numeric_limits<int32_t>::max();
    PanBy(view, 1, 0);
    EXPECT_EQ(view.panX, std::numeric_limits<int32_t>::min());
}

// The offset is the pixel minus the pan, kept modulo 65536 in the signed range: 0 - 40000 becomes
// 25536. The last two lines straddle the edge, as -32768 still fits and -32769 comes out as 32767.
TEST(PlaneOffset, IsCutTo16Bits)
{
    EXPECT_EQ(PlaneOffset(0, 0), 0);
    EXPECT_EQ(PlaneOffset(-160, 50), -210);
    EXPECT_EQ(PlaneOffset(0, 40000), 25536);
    EXPECT_EQ(PlaneOffset(-160, 32608), -32768);
    EXPECT_EQ(PlaneOffset(-160, 32609), 32767);
}

// A column has wrapped when the 16-bit offset differs from the same subtraction done in 32 bits.
bool SomeColumnWraps(const ViewState& view)
{
    for (int x = kScreenLeft; x <= kScreenRight; ++x)
        if (PlaneOffset(static_cast<int16_t>(x), view.panX) != x - view.panX)
            return true;
    return false;
}

// Panning right, column -160 wraps first, once the pan exceeds 32608: 652 presses give 32600 and
// 653 give 32650. Panning left, column 159 meets the opposite edge at the same distance, hence one
// number for both directions.
TEST(PanBy, TakesAtLeast653PressesToWrapAColumn)
{
    for (const int32_t step : {50, -50}) {
        ViewState view;
        int presses = 0;
        while (!SomeColumnWraps(view)) {
            PanBy(view, step, 0);
            ++presses;
        }
        EXPECT_EQ(presses, 653) << "step " << step;
    }
}

// Nine zooms in, the columns on either side of the wrap show the two ends of the plane's strip: c = -1.28
// inside the set, and c just below +1.28 far outside it.
TEST(PanBy, AWrappedColumnShowsTheOtherSideOfThePlane)
{
    ViewState view;
    for (int step = 0; step < 9; ++step)
        ZoomIn(view);
    // This pan is 32650, and nine zooms make the bound 1/512, so an offset of -32768 is c = -32768
    // / 50 / 512 = -1.28.
    PanBy(view, 50 * 653, 0);
    EXPECT_EQ(PlaneOffset(-118, view.panX), -32768);
    EXPECT_EQ(PlaneOffset(-119, view.panX), 32767);
    EXPECT_EQ(EscapeCount(view, 100, -118, 0), 100);
    EXPECT_EQ(EscapeCount(view, 100, -119, 0), 2);
    ViewState unpanned = view;
    unpanned.panX = 0;
    // Offset 32767 reached by wrapping must give the same count as pixel 32767 in an unpanned
    // view, since only the cut offset matters.
    EXPECT_EQ(EscapeCount(view, 100, -119, 7), EscapeCount(unpanned, 100, 32767, 7));
}

// The plane's origin lies at column 160 + panX before and after zooming: the whole picture moves with
// the pan and a zoom keeps it there.
TEST(PanBy, TheOriginStaysAtColumn210WhenZoomingIn)
{
    ViewState panned;
    PanBy(panned, 50, 0);
    ViewState unpanned;
    // The first pass compares the default zoom and the second one zoom in; both views must be
    // zoomed together for their pixels to match.
    for (int zoom = 0; zoom < 2; ++zoom) {
        EXPECT_EQ(PlaneOffset(210 - 160, panned.panX), 0);
        // Columns stop 50 short of the right edge so that x + 50 is still on the screen; the steps
        // of 9 and 3 sample the picture instead of covering it.
        for (int y = kScreenTop; y <= kScreenBottom; y += 9)
            for (int x = kScreenLeft; x <= kScreenRight - 50; x += 3)
                ASSERT_EQ(EscapeCount(panned, 60, static_cast<int16_t>(x + 50), static_cast<int16_t>(y)),
                          EscapeCount(unpanned, 60, static_cast<int16_t>(x), static_cast<int16_t>(y)))
                    << "zoom " << zoom << " at (" << x << ", " << y << ")";
        ZoomIn(panned);
        ZoomIn(unpanned);
    }
}

}  // namespace
