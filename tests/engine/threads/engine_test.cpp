// The engine against the straightforward renderer, every byte of the window equal: views at several
// limits, deep zooms, zoomed out near overflow, pans past the 16-bit wrap, complete pictures and
// pictures stopped by a key after a chosen number of blocks, on one, two and many threads; sequences
// of pictures that reuse the cache; the overflow ending at the same block; a key stopping the workers.
//
// The straightforward walk takes its samples from EscapeCountFast, which the engine folder's other
// tests hold to EscapeCount pixel by pixel, so that limit 32767 stays affordable; one case uses
// EscapeCount itself.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "core/arithmetic_errors.h"
#include "core/escape_count.h"
#include "engine/fast_count.h"
#include "engine/lanes.h"
#include "engine/sample_engine.h"
#include "picture/blocks.h"
#include "picture/render.h"
#include "tests/support/program_end.h"
#include "tests/support/view_case.h"

namespace {

constexpr int kComplete = -1;

// Samples run one column past the right edge; kept here row by row.
constexpr int kSampleColumns = kRightEnd - kLeftEdge + 1;

int SampleAt(int16_t x, int16_t y) { return (y - kTopEdge) * kSampleColumns + (x - kLeftEdge); }

// Every sample of a view (x from -160 to 160), counted once per view and limit for all the tests.
const std::vector<int16_t>& SamplesOf(const ViewState& view, int16_t limit)
{
    static std::map<std::tuple<std::vector<uint8_t>, int32_t, int32_t, int16_t>, std::vector<int16_t>> known;
    std::vector<uint8_t> bounds;
    for (const Real48& bound : {view.xMin, view.yMin, view.xMax, view.yMax})
        bounds.insert(bounds.end(), bound.bytes.begin(), bound.bytes.end());
    std::vector<int16_t>& samples = known[{bounds, view.panX, view.panY, limit}];
    if (samples.empty()) {
        const EscapeView escape = SetUpEscapeView(view, limit);
        samples.resize(static_cast<size_t>(kSampleColumns) * kScreenHeight);
        for (int16_t x = kLeftEdge; x <= kRightEnd; ++x)
            for (int16_t y = kTopEdge; y < kBottomEnd; ++y)
                samples[SampleAt(x, y)] = EscapeCountFast(escape, PlaneOffset(x, view.panX), PlaneOffset(y, view.panY));
    }
    return samples;
}

// The straightforward renderer over those samples, stopped before block blocks + 1 (or not); polls
// counts its key polls, also when a run-time error ends it.
void RenderStraightforward(FrameBuffer& frame, const ViewState& view, int16_t limit, int blocks, int& polls)
{
    const std::vector<int16_t>& samples = SamplesOf(view, limit);
    polls = 0;
    RenderBlocks(
        frame,
        [&](int16_t x, int16_t y) {
            const int16_t count = samples[SampleAt(x, y)];
            if (count == kEscapeOverflow)
                AbortWithError(kErrorFloatingPointOverflow, kAtNarrowing);
            return count;
        },
        [&] { return ++polls > blocks && blocks != kComplete; });
}

void RenderStraightforward(FrameBuffer& frame, const ViewState& view, int16_t limit, int blocks)
{
    int polls = 0;
    RenderStraightforward(frame, view, limit, blocks, polls);
}

// A machine, its runtime and an engine; a key typed before the engine's block blocks + 1.
class EngineOnMachine {
public:
    explicit EngineOnMachine(int threads, LaneKernel lanes = VectorLaneKernel())
        : engine(StartSampleEngine(threads, lanes))
    {
        SetKeyboardObserver(*machine, {this, [](void* context, KeyboardCall call) {
                                           auto& self = *static_cast<EngineOnMachine*>(context);
                                           if (call == KeyboardCall::Test && ++self.polls == self.keyAtPoll) {
                                               self.countedAtKey = SamplesCounted(*self.engine);
                                               TypeKey(*self.machine, KeyEntry{'+', 0x4E});
                                           }
                                       }});
    }

    // Renders with the key after blocks blocks (or none), then takes the key again if one was typed.
    void Render(const ViewState& view, int16_t limit, int blocks)
    {
        polls = 0;
        keyAtPoll = blocks == kComplete ? -1 : blocks + 1;
        RenderPicture(runtime, *engine, view, limit);
        if (blocks != kComplete) {
            EXPECT_TRUE(KeyWaiting(runtime)) << "the key is left waiting";
            FlushTypeAhead(*machine);
        }
    }

    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    Runtime runtime{*machine};
    SampleEngineOwner engine;
    int polls = 0;
    int keyAtPoll = -1;
    int64_t countedAtKey = 0;
};

void ExpectSameWindow(const FrameBuffer& got, const FrameBuffer& expected)
{
    int differences = 0;
    for (int address = 0; address < kFrameBytes; ++address) {
        if (got.bytes[address].load() != expected.bytes[address].load() && ++differences <= 5)
            ADD_FAILURE() << "byte " << address << ": engine " << int{got.bytes[address].load()} << ", expected "
                          << int{expected.bytes[address].load()};
    }
    EXPECT_EQ(differences, 0);
}

struct PictureCase {
    ViewCase view;
    int blocks;  // drawn before the key, or kComplete
};

const PictureCase kPictures[] = {
    {{"Default255", 0, 0, 0, 0, 255}, kComplete},
    {{"Default256", 0, 0, 0, 0, 256}, kComplete},
    {{"Default32767", 0, 0, 0, 0, 32767}, kComplete},
    {{"Default32767StoppedInPass12", 0, 0, 0, 0, 32767}, 28 + 104 + 150},
    {{"Default100StoppedAtOnce", 0, 0, 0, 0, 100}, 0},
    {{"Default100StoppedInPass1", 0, 0, 0, 0, 100}, 17},
    {{"Boundary6Zooms", 6, 0, 2384, -320, 600}, kComplete},
    {{"Boundary6ZoomsStoppedInPass3", 6, 0, 2384, -320, 600}, 28 + 104 + 300},
    {{"Cusp10Zooms", 10, 0, -12800, 0, 400}, kComplete},
    {{"Deep40Zooms", 40, 0, 0, 30, 32767}, kComplete},
    {{"MirrorRowsOffCentre", 3, 0, -200, 37, 1000}, kComplete},
    {{"RowsAroundTheWrap", 14, 0, 0, 32718, 500}, kComplete},
    {{"ColumnsPastTheWrap", 0, 0, 32700, -32800, 300}, kComplete},
    {{"ZoomedOut125Times", 0, 125, 0, 0, 300}, kComplete},
    {{"AllBoundsZero", 129, 0, 0, 0, 300}, kComplete},
};

class EnginePicture : public ::testing::TestWithParam<std::tuple<PictureCase, int>> {};

TEST_P(EnginePicture, WritesTheStraightforwardWindow)
{
    const auto& [picture, threads] = GetParam();
    const ViewState view = MakeView(picture.view);
    EngineOnMachine run(threads);
    run.Render(view, picture.view.limit, picture.blocks);
    auto expected = std::make_unique<FrameBuffer>();
    RenderStraightforward(*expected, view, picture.view.limit, picture.blocks);
    ExpectSameWindow(run.machine->graphics, *expected);
}

std::string PictureTestName(const ::testing::TestParamInfo<std::tuple<PictureCase, int>>& param)
{
    return std::string(std::get<0>(param.param).view.name) + "On" + std::to_string(std::get<1>(param.param)) +
        "Threads";
}

INSTANTIATE_TEST_SUITE_P(Pictures, EnginePicture,
                         ::testing::Combine(::testing::ValuesIn(kPictures), ::testing::Values(1, 2, 8)),
                         PictureTestName);

// With twelve threads the renderer counts the order's last samples while the workers count from its
// start: every picture but the two whose straightforward reference takes longest (they cost minutes
// under emulation).
std::vector<PictureCase> PicturesForManyWorkers()
{
    std::vector<PictureCase> pictures;
    for (const PictureCase& picture : kPictures) {
        const std::string_view name{picture.view.name};
        if (name != "Boundary6Zooms" && name != "Cusp10Zooms")
            pictures.push_back(picture);
    }
    return pictures;
}

INSTANTIATE_TEST_SUITE_P(PicturesOnManyThreads, EnginePicture,
                         ::testing::Combine(::testing::ValuesIn(PicturesForManyWorkers()), ::testing::Values(12)),
                         PictureTestName);

// A few of the pictures on every lane set of this build that the processor runs, and on none.
class EngineLanes : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

// Each lane set of this build's table, and the scalar kernel.
std::vector<std::string> LaneSetsAndNone()
{
    std::vector<std::string> names;
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild())
        names.emplace_back(lanes.name);
    names.emplace_back("none");
    return names;
}

TEST_P(EngineLanes, WriteTheStraightforwardWindow)
{
    const auto& [name, threads] = GetParam();
    const LaneChoice choice = ChooseLanes(name);
    if (!choice.kernel)
        GTEST_SKIP() << choice.refusal;
    for (const PictureCase& picture : {kPictures[3], kPictures[6], kPictures[9]}) {
        SCOPED_TRACE(picture.view.name);
        const ViewState view = MakeView(picture.view);
        EngineOnMachine run(threads, *choice.kernel);
        run.Render(view, picture.view.limit, picture.blocks);
        auto expected = std::make_unique<FrameBuffer>();
        RenderStraightforward(*expected, view, picture.view.limit, picture.blocks);
        ExpectSameWindow(run.machine->graphics, *expected);
    }
}

INSTANTIATE_TEST_SUITE_P(LaneSets, EngineLanes,
                         ::testing::Combine(::testing::ValuesIn(LaneSetsAndNone()), ::testing::Values(1, 4)),
                         [](const auto& param) {
                             return std::get<0>(param.param) + "On" + std::to_string(std::get<1>(param.param)) +
                                 "Threads";
                         });

TEST(EngineAgainstEscapeCount, DefaultViewAtLimit100)
{
    ViewState view;
    ResetView(view);
    EngineOnMachine run(4);
    run.Render(view, 100, kComplete);
    auto expected = std::make_unique<Machine>();
    Runtime runtime{*expected};
    RenderPictureStraightforward(runtime, view, 100);
    ExpectSameWindow(run.machine->graphics, expected->graphics);
}

// Kept to the wall clock, the workers count only a little ahead of the renderer, which waits for the
// wall clock between blocks: the same window and the same time on the machine's clock as without it.
// A fast rate (a picture in about a tenth of a second) keeps the test short.
TEST(EngineOnTheWallClock, DrawsTheSameWindowInTheSameClockTime)
{
    const PictureCase cases[] = {{{"Default300", 0, 0, 0, 0, 300}, kComplete},
                                 {{"Boundary6ZoomsStoppedInPass3", 6, 0, 2384, -320, 600}, 28 + 104 + 300}};
    for (const PictureCase& picture : cases) {
        const ViewState view = MakeView(picture.view);
        int64_t clockTime[2] = {};
        for (const bool wall : {false, true}) {
            EngineOnMachine run(8);
            AlwaysWakeWorkers(*run.engine);
            SetPace(*run.machine, *PaceNamed("30000000"));
            KeepToWallClock(*run.machine, wall);
            run.Render(view, picture.view.limit, picture.blocks);
            clockTime[wall ? 1 : 0] = ClockPicoseconds(*run.machine);
            auto expected = std::make_unique<FrameBuffer>();
            RenderStraightforward(*expected, view, picture.view.limit, picture.blocks);
            ExpectSameWindow(run.machine->graphics, *expected);
        }
        EXPECT_EQ(clockTime[0], clockTime[1]) << picture.view.name;
        EXPECT_GT(clockTime[0], 0) << picture.view.name;
    }
}

// The keys of a session: pans, Home, a zoom and back, a picture stopped early; each picture starts
// from what the last one left, as in the program (only zooms clear the frame).
TEST(EngineSession, EveryPictureOfASessionMatchesAndRepeatsCountNothing)
{
    struct Step {
        ViewCase view;
        int blocks;
        bool clears;
    };
    const Step steps[] = {
        {{"start", 0, 0, 0, 0, 2000}, kComplete, true},
        {{"pan right", 0, 0, 50, 0, 2000}, kComplete, false},
        {{"pan down", 0, 0, 50, 50, 2000}, 600, false},
        {{"pan down again", 0, 0, 50, 100, 2000}, kComplete, false},
        {{"home", 0, 0, 0, 0, 2000}, kComplete, false},
        {{"zoom in", 1, 0, 0, 0, 2000}, kComplete, true},
        {{"zoom back out", 0, 0, 0, 0, 2000}, kComplete, true},
    };
    for (const int threads : {1, 6}) {
        EngineOnMachine run(threads);
        auto expected = std::make_unique<FrameBuffer>();
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.view.name) + " on " + std::to_string(threads) + " threads");
            if (step.clears) {
                ClearScreen(run.machine->graphics);
                ClearScreen(*expected);
            }
            const int64_t countedBefore = SamplesCounted(*run.engine);
            run.Render(MakeView(step.view), step.view.limit, step.blocks);
            RenderStraightforward(*expected, MakeView(step.view), step.view.limit, step.blocks);
            ExpectSameWindow(run.machine->graphics, *expected);
            if (std::string(step.view.name) == "home" || std::string(step.view.name) == "zoom back out") {
                EXPECT_EQ(SamplesCounted(*run.engine), countedBefore) << "a view seen before is in the cache";
            }
        }
    }
}

// Pans carry the last picture's counts across: every direction, a row pan that mirrors rows, jumps
// past the 16-bit wrap, a pan after a picture stopped early, and back to where counts are cached.
TEST(EngineSession, PansKeepWhatTheLastPictureCounted)
{
    struct Pan {
        int32_t dx;
        int32_t dy;
        int blocks;
    };
    const Pan pans[] = {{50, 0, kComplete},  {0, 50, kComplete},  {-50, 0, 900},       {-50, 0, kComplete},
                        {0, -50, kComplete}, {0, -73, kComplete}, {7, 199, kComplete}, {32700, 0, kComplete},
                        {200, 0, kComplete}, {0, 32750, 300},     {0, 30, kComplete},  {-32900, -32780, kComplete},
                        {320, 0, kComplete}, {-320, 0, kComplete}};
    for (const int threads : {1, 2, 8}) {
        EngineOnMachine run(threads);
        auto expected = std::make_unique<FrameBuffer>();
        ViewState view = MakeView({"", 2, 0, -100, 20, 700});
        run.Render(view, 700, kComplete);
        RenderStraightforward(*expected, view, 700, kComplete);
        for (const Pan& pan : pans) {
            SCOPED_TRACE("pan by " + std::to_string(pan.dx) + ", " + std::to_string(pan.dy) + " on " +
                         std::to_string(threads) + " threads");
            PanBy(view, pan.dx, pan.dy);
            run.Render(view, 700, pan.blocks);
            RenderStraightforward(*expected, view, 700, pan.blocks);
            ExpectSameWindow(run.machine->graphics, *expected);
        }
    }
}

// With no worker started (the system would start none) or only some, the renderer draws the same
// window with those it has.
TEST(EngineThreads, DrawsWithTheWorkersThatStarted)
{
    static int startable = 0;
    const StartThread refuseAfter = [](std::function<void()> work) {
        if (startable-- <= 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    };
    const ViewState view = MakeView({"", 6, 0, 2384, -320, 600});
    auto expected = std::make_unique<FrameBuffer>();
    RenderStraightforward(*expected, view, 600, kComplete);
    for (const int started : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(started) + " of 7 workers started");
        startable = started;
        auto machine = std::make_unique<Machine>();
        Runtime runtime{*machine};
        int said = 0;
        const SampleEngineOwner engine =
            StartSampleEngine(8, VectorLaneKernel(), refuseAfter, [&](int counting) { said = counting; });
        EXPECT_EQ(CountingThreads(*engine), 1) << "workers started before a picture needs them";
        AlwaysWakeWorkers(*engine);
        RenderPicture(runtime, *engine, view, 600);
        EXPECT_EQ(CountingThreads(*engine), started + 1);
        EXPECT_EQ(said, started + 1);
        ExpectSameWindow(machine->graphics, *expected);
    }
}

// On one thread nothing races: every distinct plane point (column offset, row offset without sign) is
// counted exactly once, and a second picture of the same view counts nothing.
TEST(EngineSession, EachDistinctSampleIsCountedOnce)
{
    ViewState view;
    ResetView(view);
    PanBy(view, 0, 30);  // the axis on row 30: rows 31 to 99 mirror 29 to -39; -100 to -40 have none on screen
    EngineOnMachine run(1);
    run.Render(view, 1000, kComplete);
    std::set<std::pair<int16_t, int16_t>> distinct;
    for (int16_t x = kLeftEdge; x <= kRightEnd; ++x) {
        for (int16_t y = kTopEdge; y < kBottomEnd; ++y) {
            const int16_t offset = PlaneOffset(y, view.panY);
            distinct.insert({PlaneOffset(x, view.panX), static_cast<int16_t>(offset < 0 ? -offset : offset)});
        }
    }
    EXPECT_EQ(SamplesCounted(*run.engine), static_cast<int64_t>(distinct.size()));
    run.Render(view, 1000, kComplete);
    EXPECT_EQ(SamplesCounted(*run.engine), static_cast<int64_t>(distinct.size()));
}

struct OverflowCase {
    const char* name;
    ViewCase view;
};

class EngineOverflow : public ::testing::TestWithParam<std::tuple<OverflowCase, int>> {};

TEST_P(EngineOverflow, EndsWith205AtTheSameBlockWithTheSameWindow)
{
    const auto& [overflow, threads] = GetParam();
    const ViewState view = MakeView(overflow.view);
    const int16_t limit = overflow.view.limit;  // clang 14 (em++) lets no lambda capture a structured binding
    EngineOnMachine run(threads);
    const std::optional<ProgramEnd> got = EndOf([&] { run.Render(view, limit, kComplete); });
    auto expected = std::make_unique<FrameBuffer>();
    int expectedPolls = 0;
    const std::optional<ProgramEnd> wanted =
        EndOf([&] { RenderStraightforward(*expected, view, limit, kComplete, expectedPolls); });
    ASSERT_TRUE(wanted && wanted->exitCode == kErrorFloatingPointOverflow);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->exitCode, kErrorFloatingPointOverflow);
    EXPECT_EQ(got->where, kAtNarrowing);
    EXPECT_EQ(run.polls, expectedPolls) << "the block where it ended";
    ExpectSameWindow(run.machine->graphics, *expected);
}

const OverflowCase kOverflows[] = {
    {"AtTheFirstSample", {"", 0, 126, 0, 0, 300}},
    // Column offsets past 100 and the last row overflow: the first four blocks are drawn first.
    {"AtTheFifthBlock", {"", 0, 126, -100, -1, 300}},
};

INSTANTIATE_TEST_SUITE_P(Overflows, EngineOverflow,
                         ::testing::Combine(::testing::ValuesIn(kOverflows), ::testing::Values(1, 2, 8)),
                         [](const ::testing::TestParamInfo<std::tuple<OverflowCase, int>>& param) {
                             return std::string(std::get<0>(param.param).name) + "On" +
                                 std::to_string(std::get<1>(param.param)) + "Threads";
                         });

// A key at limit 32767 on a view whose samples take long: the workers begin no new sample once the
// renderer has seen it (at most the ones being claimed at that moment), and the call returns with the
// key waiting. Before the key the workers on vector lanes may run well ahead of the renderer (some
// 2,500 samples on an idle machine, ten or twenty times that while other programs hold the renderer's
// core), but not through the picture's 64,200 samples.
TEST(EngineKey, StopsTheWorkersPromptlyAtLimit32767)
{
    const int threads = 8;
    EngineOnMachine run(threads);
    const ViewState view = MakeView({"", 6, 0, 2384, -320, 32767});
    run.Render(view, 32767, 28 + 104 + 200);
    const int64_t afterKey = SamplesCounted(*run.engine) - run.countedAtKey;
    // A worker refills the lanes whose points ended in one step together, so it may be claiming up to
    // a lane set's worth of samples at the key.
    EXPECT_LE(afterKey, threads * kLanes) << "samples counted after the key";
    EXPECT_LT(SamplesCounted(*run.engine), (kScreenWidth + 1) * kScreenHeight);
}

}  // namespace
