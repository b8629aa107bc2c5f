// The fast count against the straightforward one, for every pixel (or every few pixels where the
// reference is slow) of views at their limits: the default view, limits at and around 255, deep
// zooms on the boundary, zoomed out to near overflow, pans past the 16-bit wrap, all bounds zero.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/arithmetic_errors.h"
#include "core/escape_count.h"
#include "engine/fast_count.h"
#include "tests/support/program_end.h"
#include "tests/support/view_case.h"

namespace {

// The reference's iterations, or kEscapeOverflow when it ended the program with run-time error 205.
int32_t ReferenceIterations(const ViewState& view, int16_t limit, int16_t x, int16_t y)
{
    // The assignment in the lambda never completes when the call ends the program, so this
    // starting value survives as the overflow result, the same value the fast count returns.
    int32_t iterations = kEscapeOverflow;
    const std::optional<ProgramEnd> end = EndOf([&] { iterations = EscapeIterationsSoftware(view, limit, x, y); });
    if (end) {
        // A non-fatal check: another exit code fails the test, but the walk over the pixels goes
        // on.
        EXPECT_EQ(end->exitCode, kErrorFloatingPointOverflow);
    }
    return iterations;
}

class FastCount : public ::testing::TestWithParam<ViewCase> {};

TEST_P(FastCount, EqualsTheReferenceAtEverySampledPixel)
{
    const ViewCase& c = GetParam();
    const ViewState view = MakeView(c);
    // Depends on the view and limit alone, so one setup serves the whole grid.
    const EscapeView fast = SetUpEscapeView(view, c.limit);
    int differences = 0;
    // The stride must be positive or the loops never end. Stride 1 visits all 64,000 pixels;
    // stride 13 visits 16 rows of 25 columns, 400 in all.
    for (int16_t y = -100; y < 100; y = static_cast<int16_t>(y + c.stride)) {
        for (int16_t x = -160; x < 160; x = static_cast<int16_t>(x + c.stride)) {
            const int32_t expected = ReferenceIterations(view, c.limit, x, y);
            // The fast count takes offsets with the pan already applied, while the reference takes
            // the raw pixel and reads the pan from the view.
            const int32_t got = EscapeIterationsFast(fast, PlaneOffset(x, view.panX), PlaneOffset(y, view.panY));
            // Each mismatch is counted, but just the first five are printed, so a broken kernel
            // doesn't flood the log.
            if (got != expected && ++differences <= 5)
                ADD_FAILURE() << "at (" << x << ", " << y << "): fast " << got << ", reference " << expected;
        }
    }
    EXPECT_EQ(differences, 0);
}

// The numbers are zooms in, zooms out, the two pans, the limit and the stride. Names become test
// names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Views, FastCount,
    ::testing::Values(
        ViewCase{"DefaultLimit100", 0, 0, 0, 0, 100, 1}, ViewCase{"DefaultLimit255", 0, 0, 0, 0, 255, 1},
        ViewCase{"DefaultLimit256", 0, 0, 0, 0, 256, 1}, ViewCase{"DefaultLimit1", 0, 0, 0, 0, 1, 1},
        ViewCase{"DefaultLimit3000", 0, 0, 0, 0, 3000, 3}, ViewCase{"DefaultLimit32767", 0, 0, 0, 0, 32767, 13},
        ViewCase{"Boundary6Zooms", 6, 0, 2384, -320, 2000, 5}, ViewCase{"Cusp10Zooms", 10, 0, -12800, 0, 1000, 7},
        ViewCase{"Deep40Zooms", 40, 0, 0, 0, 1000, 9}, ViewCase{"Deep40ZoomsPanned", 40, 0, 300000, -40000, 1000, 9},
        ViewCase{"ZoomedIn129Times", 129, 0, 0, 0, 300, 17}, ViewCase{"ZoomedOut120Times", 0, 120, 0, 0, 300, 1},
        ViewCase{"ZoomedOut126Times", 0, 126, 0, 0, 300, 1}, ViewCase{"PannedPastTheWrap", 0, 0, 32700, -32800, 300, 1},
        ViewCase{"PannedFarAndZoomedOut", 0, 60, 40000, 40000, 300, 3}),
    [](const ::testing::TestParamInfo<ViewCase>& param) { return std::string(param.param.name); });

struct PointCase {
    int16_t x;
    int16_t y;
    int16_t limit;
    int16_t colour;
};

TEST(FastCount, KnownPointsOfTheDefaultView)
{
    // Points that reach the limit show it modulo 255: 100 stays 100, 255 gives 0, 256 gives 1 and
    // 300 gives 45.
    const PointCase cases[] = {
        {0, 0, 100, 100},  {-160, 0, 100, 1}, {-60, 0, 100, 100},  {40, -50, 100, 2}, {-30, 30, 100, 12},
        {0, -100, 100, 2}, {159, 99, 100, 1}, {-100, 0, 100, 100}, {0, 0, 300, 45},   {-10, 0, 300, 45},
        {-96, -28, 50, 1}, {0, 0, 255, 0},    {0, 0, 256, 1},
    };
    ViewState view;
    ResetView(view);
    // The limit varies by point, so the setup is redone for each.
    for (const PointCase& c : cases)
        EXPECT_EQ(EscapeCountFast(SetUpEscapeView(view, c.limit), c.x, c.y), c.colour) << c.x << ", " << c.y;
}

TEST(FastCount, OverflowIsReportedAtTheFirstSampleAfter126ZoomOuts)
{
    ViewState view;
    ResetView(view);
    for (int zoom = 0; zoom < 126; ++zoom)
        ZoomOut(view);
    // The top left pixel is the first sample drawn. Overflow comes back as a value here, without
    // ending the program.
    EXPECT_EQ(EscapeCountFast(SetUpEscapeView(view, 100), -160, -100), kEscapeOverflow);
}

}  // namespace
