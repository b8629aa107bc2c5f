// Whole programs run on a period machine's clock: their timelines checked against the costs summed
// from the escape counts in a walk of the blocks written out again here, the pace model's first view
// against the same walk, and the timeline's text.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/view.h"
#include "frontends/scripts/scripted_keyboard.h"
#include "tests/support/markdown_table.h"
#include "tests/support/x87_extended.h"

namespace {

// The walk of the renderer, written out again: every block in order with what it costs.
struct Block {
    int16_t step;
    int row;  // of blocks, within its pass
    int64_t picoseconds;
};

struct Walk {
    std::vector<Block> blocks;
    std::vector<int> rowsOfPass;  // by pass, 0 for size 50
    int64_t pollCost = 0;
};

Walk WalkOf(const ViewState& view, int16_t limit, const PaceCosts& costs)
{
    // Each distinct sample counted once.
    std::vector<int32_t> iterations(321 * 200);
    for (int x = -160; x <= 160; ++x)
        for (int y = -100; y < 100; ++y)
            iterations[(x + 160) * 200 + y + 100] =
                EscapeIterationsX87(view, limit, static_cast<int16_t>(x), static_cast<int16_t>(y));
    Walk walk;
    walk.pollCost = costs.keyPoll;
    for (int step : {50, 25, 12, 6, 3, 1}) {
        int row = 0;
        for (int gy = -100; gy < 100; gy += step, ++row) {
            for (int gx = -160; gx < 160; gx += step) {
                const int64_t counted =
                    iterations[(gx + 160) * 200 + gy + 100] + iterations[(gx + 161) * 200 + gy + 100];
                const bool pairs = step % 2 == 0 && gx + 160 + step <= 320 && gy + 100 + step <= 200;
                const int64_t stores =
                    pairs ? (step / 2) * (step / 2) * costs.pairStore : step * step * costs.pixelStore;
                walk.blocks.push_back({static_cast<int16_t>(step), row,
                                       costs.keyPoll + 2 * costs.countSetUp + counted * costs.iteration + stores});
            }
        }
        walk.rowsOfPass.push_back(row);
    }
    return walk;
}

// A count of the first view's work as the renderer's walk makes it: at a cost of 1 for one item and 0
// for the others, the walk's time is the number of those items.
int64_t FirstViewCount(int16_t limit, const PaceCosts& unit)
{
    ViewState view;
    ResetView(view);
    int64_t total = 0;
    for (const Block& block : WalkOf(view, limit, unit).blocks)
        total += block.picoseconds;
    return total;
}

// A time of the document's table ("76.2 s", "9.6 min", "37.5 h") in seconds, and half its last digit.
std::pair<double, double> DocumentedSeconds(const std::string& cell)
{
    std::istringstream stream{cell};
    double value = 0;
    std::string unit;
    stream >> value >> unit;
    EXPECT_TRUE(unit == "s" || unit == "min" || unit == "h") << cell;
    const double scale = unit == "h" ? 3600 : unit == "min" ? 60 : 1;
    return {value * scale, 0.05 * scale * 1.000001};
}

// The pace model's document gives each preset's time of the first view: its iterations are the
// program's count (up to limit 300, which the walk counts in a moment), and each time is the
// program's costs of that work.
TEST(PaceModel, FirstViewTableIsTheProgramsTime)
{
    const int64_t setUps = FirstViewCount(1, {.countSetUp = 1});
    const int64_t pixels = FirstViewCount(1, {.pixelStore = 1});
    const int64_t pairs = FirstViewCount(1, {.pairStore = 1});
    const int64_t polls = FirstViewCount(1, {.keyPoll = 1});
    const auto rows = MarkdownTable(MANDEL48_PACE_DOCUMENT, "## The first view");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 2 + 2 * kPacePresets.size());
        const int limit = std::stoi(row[0]);
        std::string digits = row[1];
        std::erase(digits, ',');
        const int64_t iterations = std::stoll(digits);
        if (limit <= 300) {
            EXPECT_EQ(FirstViewCount(static_cast<int16_t>(limit), {.iteration = 1}), iterations) << "limit " << limit;
        }
        for (size_t i = 0; i < kPacePresets.size(); ++i) {
            const PaceCosts costs = CostsOfPreset(kPacePresets[i]);
            const int64_t picoseconds = iterations * costs.iteration + setUps * costs.countSetUp +
                pixels * costs.pixelStore + pairs * costs.pairStore + polls * costs.keyPoll;
            const auto [documented, slack] = DocumentedSeconds(row[2 + 2 * i]);
            EXPECT_NEAR(static_cast<double>(picoseconds) * 1e-12, documented, slack)
                << kPacePresets[i].name << " at limit " << limit;
        }
    }
}

// The picture as the clock sees it when a key comes at `keyAt` (or never).
PictureTime Expected(const Walk& walk, int64_t start, std::optional<int64_t> keyAt)
{
    PictureTime time{0, start, start, true, 1, 0};
    int64_t now = start;
    for (size_t k = 0; k < walk.blocks.size(); ++k) {
        const Block& block = walk.blocks[k];
        if (keyAt && now >= *keyAt) {
            // The poll that finds the key, then one for every later row of blocks.
            const int pass =
                static_cast<int>(std::string_view{"\x32\x19\x0c\x06\x03\x01"}.find(static_cast<char>(block.step)));
            int64_t rows = walk.rowsOfPass[pass] - block.row - 1;
            for (size_t later = pass + 1; later < walk.rowsOfPass.size(); ++later)
                rows += walk.rowsOfPass[later];
            return {0, start, now + (1 + rows) * walk.pollCost, false, block.step, static_cast<uint32_t>(k)};
        }
        now += block.picoseconds;
    }
    time.endPicoseconds = now;
    time.blocks = static_cast<uint32_t>(walk.blocks.size());
    return time;
}

struct PacedRun {
    int status = 0;
    std::vector<std::vector<uint8_t>> shots;
    std::vector<PictureTime> timeline;
};

PacedRun RunOnPace(const std::string& script, const std::string& pace)
{
    ParsedScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error) << script;
    auto machine = std::make_unique<Machine>();
    SetPace(*machine, *PaceNamed(pace));
    PacedRun run;
    run.status = RunScripted(
        *machine, parsed.keys, {.threads = 4},
        [&](const Machine& shown) {
            std::vector<uint8_t> frame(kVisibleFrameBytes);
            for (int i = 0; i < kVisibleFrameBytes; ++i)
                frame[i] = shown.graphics.bytes[i].load(std::memory_order_relaxed);
            run.shots.push_back(frame);
        },
        {}, &run.timeline);
    return run;
}

void ExpectSameTime(const PictureTime& actual, const PictureTime& expected, const std::string& context)
{
    EXPECT_EQ(actual.startPicoseconds, expected.startPicoseconds) << context;
    EXPECT_EQ(actual.endPicoseconds, expected.endPicoseconds) << context;
    EXPECT_EQ(actual.finished, expected.finished) << context;
    EXPECT_EQ(actual.pass, expected.pass) << context;
    EXPECT_EQ(actual.blocks, expected.blocks) << context;
}

struct PaceCase {
    const char* name;
    std::string keysBefore;  // the limit, and the keys that lead to the picture under test
    int16_t limit;
    int zooms;  // in, after the pans
    int32_t panX, panY;
    const char* pace;
};

class Timeline : public testing::TestWithParam<PaceCase> {};

// The last picture of the keys, finished and then stopped by keys at several times on the clock: its
// times are the sums of its costs, and each stopped picture is the one the fast pace draws when
// the key comes after as many blocks.
TEST_P(Timeline, IsTheSumOfTheCosts)
{
    const PaceCase& c = GetParam();
    ViewState view;
    ResetView(view);
    PanBy(view, c.panX, c.panY);
    for (int zoom = 0; zoom < c.zooms; ++zoom)
        ZoomIn(view);
    const PaceCosts costs = *PaceNamed(c.pace);
    const Walk walk = WalkOf(view, c.limit, costs);

    const PacedRun whole = RunOnPace(c.keysBefore + "{Esc}", c.pace);
    ASSERT_FALSE(whole.timeline.empty());
    const PictureTime& last = whole.timeline.back();
    const PictureTime finished = Expected(walk, last.startPicoseconds, std::nullopt);
    ExpectSameTime(last, finished, "finished");
    // A zoom clears the screen before its picture: 64,000 pixel stores.
    if (c.zooms > 0 && whole.timeline.size() > 1) {
        EXPECT_EQ(last.startPicoseconds - whole.timeline[whole.timeline.size() - 2].endPicoseconds,
                  64'000 * costs.pixelStore);
    }

    const int64_t length = finished.endPicoseconds - finished.startPicoseconds;
    for (int64_t share : {0, 1, 37, 500, 999}) {
        const int64_t milliseconds = (last.startPicoseconds + length * share / 1000) / kPicosecondsPerMillisecond;
        const int64_t keyAt = milliseconds * kPicosecondsPerMillisecond;
        const std::string context = "key at " + std::to_string(milliseconds) + " ms";
        const PacedRun stopped = RunOnPace(c.keysBefore + "{at " + std::to_string(milliseconds) + "}{Esc}", c.pace);
        ASSERT_EQ(stopped.timeline.size(), whole.timeline.size()) << context;
        const PictureTime expected = Expected(walk, last.startPicoseconds, keyAt);
        ExpectSameTime(stopped.timeline.back(), expected, context);
        // The same picture at the fast pace, stopped after as many blocks.
        const PacedRun fast = RunOnPace(c.keysBefore + "{after " + std::to_string(expected.blocks) + "}{Esc}", "fast");
        ASSERT_FALSE(fast.shots.empty());
        EXPECT_TRUE(stopped.shots.back() == fast.shots.back()) << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Pace, Timeline,
                         testing::Values(PaceCase{"FirstViewLimit1", "1\n", 1, 0, 0, 0, "386"},
                                         PaceCase{"FirstViewLimit100", "100\n", 100, 0, 0, 0, "286"},
                                         PaceCase{"ZoomedLimit1000", "1000\n+", 1000, 1, 0, 0, "486"},
                                         PaceCase{"BoundaryLimit100", "100\n6666668+++", 100, 3, 300, -50, "386"},
                                         PaceCase{"FirstViewLimit1AtARate", "1\n", 1, 0, 0, 0, "250000"}),
                         [](const testing::TestParamInfo<PaceCase>& param) { return std::string{param.param.name}; });

// A key the script gives at a time the program spends waiting moves the clock on to that time.
TEST(TimelineWaiting, AKeyAtALaterTimeMovesTheClockOn)
{
    const PacedRun run = RunOnPace("1\n{at 600000}x{Esc}", "486");
    ASSERT_EQ(run.timeline.size(), 2u);
    EXPECT_TRUE(run.timeline[0].finished);
    EXPECT_LT(run.timeline[0].endPicoseconds, int64_t{600'000} * 1'000'000'000);
    EXPECT_EQ(run.timeline[1].startPicoseconds, int64_t{600'000} * 1'000'000'000);
    EXPECT_TRUE(run.timeline[1].finished);  // Esc, given without a time, waits for it to finish
}

TEST(TimelineText, HeaderAndOneLinePerPicture)
{
    const std::vector<PictureTime> timeline{{1, 23'691'360'000, 2'510'709'240'000'000, false, 6, 1323},
                                            {2, 2'510'709'240'000'000, 2'510'709'240'000'000, true, 1, 73596}};
    EXPECT_EQ(TimelineText(timeline),
              "picture\tstart_ms\tend_ms\tended\tpass\tblocks\n"
              "1\t23.69136\t2510709.24\tstopped\t6\t1323\n"
              "2\t2510709.24\t2510709.24\tfinished\t1\t73596\n");
}

// Whole milliseconds without a point, else as few decimals as the time needs, down to the picosecond.
TEST(TimelineText, MillisecondsWithTheDecimalsTheyNeed)
{
    const std::pair<int64_t, std::string> cases[] = {
        {2'500'000'000'000, "2500"}, {12'500'000'000, "12.5"}, {1, "0.000000001"}, {0, "0"}};
    for (const auto& [picoseconds, text] : cases) {
        EXPECT_EQ(TimelineText({{1, picoseconds, picoseconds, true, 1, 0}}),
                  "picture\tstart_ms\tend_ms\tended\tpass\tblocks\n1\t" + text + '\t' + text + "\tfinished\t1\t0\n")
            << picoseconds;
    }
}

}  // namespace
