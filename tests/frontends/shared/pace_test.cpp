// The machine's clock: the cost table against the model's document, the pace's names, and the
// timeline of whole programs run on a period machine's clock, checked against the costs summed from
// the escape counts in a walk of the blocks written out again here.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/view.h"
#include "frontends/scripts/scripted_keyboard.h"
#include "frontends/session/pace_choice.h"
#include "tests/support/x87_extended.h"

namespace {

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream stream{line};
    std::string cell;
    std::getline(stream, cell, '|');  // before the first bar
    while (std::getline(stream, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    return cells;
}

// The rows of the table under the document's heading "Costs per item", by preset name.
std::vector<std::vector<std::string>> DocumentedCosts()
{
    std::ifstream document{MANDEL48_PACE_DOCUMENT};
    EXPECT_TRUE(document) << MANDEL48_PACE_DOCUMENT;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inSection = false;
    while (std::getline(document, line)) {
        if (line.starts_with("## "))
            inSection = line.starts_with("## Costs per item");
        else if (inSection && line.starts_with("| ") && !line.starts_with("| preset"))
            rows.push_back(Cells(line));
    }
    return rows;
}

TEST(PaceModel, CostTableIsTheDocumentedOne)
{
    const auto rows = DocumentedCosts();
    ASSERT_EQ(rows.size(), kPacePresets.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const PacePreset& preset = kPacePresets[i];
        const auto& row = rows[i];
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[0], preset.name);
        EXPECT_EQ(row[1], preset.machine);
        const PaceCosts& cycles = preset.cycles;
        const int64_t program[] = {preset.cyclesPerSecond, cycles.iteration, cycles.countSetUp, cycles.pixelStore,
                                   cycles.pairStore,       cycles.keyPoll,   cycles.modeSwitch, cycles.character};
        for (size_t column = 2; column < row.size(); ++column)
            EXPECT_EQ(row[column], std::to_string(program[column - 2])) << preset.name << ", column " << column;
    }
}

TEST(PaceModel, NamesAndNumbers)
{
    EXPECT_EQ(PaceNamed("fast"), PaceCosts{});
    // 2,765 cycles at 25 MHz: 110.6 microseconds.
    EXPECT_EQ(PaceNamed("386")->iteration, 110'600'000);
    EXPECT_EQ(PaceNamed("386"), CostsOfPreset(*PacePresetNamed("386")));
    // 10,000 iterations per second: 100 microseconds each, the rest in the 386's proportions
    // (131 of 2,765 for the set-up).
    const PaceCosts rate = *PaceNamed("10000");
    EXPECT_EQ(rate.iteration, 100'000'000);
    EXPECT_EQ(rate.countSetUp, 4'737'794);
    for (const char* wrong : {"", "Fast", "0", "-5", "386x", "1e3", "1000000001", " 386"})
        EXPECT_FALSE(PaceNamed(wrong)) << '"' << wrong << '"';
    EXPECT_TRUE(PaceNamed("1000000000"));
    std::string forms = "fast";
    for (const PacePreset& preset : kPacePresets) {
        forms += ", " + std::string{preset.name};
        EXPECT_EQ(PacePresetNamed(preset.name), &preset);
        EXPECT_EQ(PaceNamed(preset.name), CostsOfPreset(preset));
    }
    EXPECT_EQ(PaceForms(), forms + " or a number of iterations per second from 1 to 1000000000");
    EXPECT_EQ(PacePresetNamed("fast"), nullptr);
}

TEST(PaceChoice, StepsThroughThePresetsAndBack)
{
    std::vector<std::string> names{"fast"};
    std::vector<std::string> expected{"fast"};
    for (const PacePreset& preset : kPacePresets) {
        names.push_back(NextPaceName(names.back()));
        expected.emplace_back(preset.name);
    }
    names.push_back(NextPaceName(names.back()));
    expected.emplace_back("fast");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(NextPaceName("5000"), "fast");
    EXPECT_EQ(PaceTitle("fast", "F11"), "mandel48 - fast (F11: the original's pace)");
    EXPECT_EQ(PaceTitle("386", "F11"), "mandel48 - 386 pace (F11: next pace)");
    EXPECT_EQ(PaceTitle("5000", "F11"), "mandel48 - 5000 iterations per second (F11: next pace)");
}

// Kept to the wall clock, the program waits until the wall clock reaches its clock, and no longer
// than the pace asks: generous bounds, the machine may be loaded.
TEST(PaceModel, KeepingToTheWallClockWaits)
{
    Machine machine;
    SetPace(machine, *PaceNamed("386"));
    KeepToWallClock(machine, true);
    EXPECT_TRUE(KeepsToWallClock(machine));
    const auto start = std::chrono::steady_clock::now();
    AdvanceClock(machine, int64_t{50} * 1'000'000'000);  // 50 ms
    KeepPace(machine);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::seconds(5));
    // A pace change ends a wait at once: the fast pace does not wait at all.
    AdvanceClock(machine, int64_t{60'000} * 1'000'000'000);  // a minute
    std::thread change{[&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetPace(machine, PaceCosts{});
    }};
    KeepPace(machine);
    change.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(KeepsToWallClock(machine));
}

TEST(PaceModel, ClockStandsStillAtTheFastPace)
{
    Machine machine;
    AdvanceClock(machine, CurrentPace(machine).iteration * 1000);
    EXPECT_EQ(ClockPicoseconds(machine), 0);
    SetPace(machine, *PaceNamed("486"));
    AdvanceClock(machine, CurrentPace(machine).iteration * 3);
    EXPECT_EQ(ClockPicoseconds(machine), 3 * ((881 * 1'000'000'000'000 + 16'500'000) / 33'000'000));
    KeepPace(machine);  // not kept to the wall clock: returns at once
}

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
