/*
 * Checks how a picture is built from ever smaller blocks: which blocks each pass visits, which of
 * two ways each is painted, and what stays in the frame when a key stops the drawing. ForEachBlock
 * is first run alone to count blocks, then RenderBlocks runs with a made-up colour function and a
 * scripted key poll. The poll is asked before each block, so its running number serves as the
 * clock by which the tests stop the walk or copy the frame. Expected bytes follow from the colour
 * function and the screen address, row * 320 + column.
 */
#include "picture/blocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

struct Point {
    int16_t x;
    int16_t y;
    bool operator==(const Point&) const = default;
};

void PrintTo(const Point& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

// A stand-in for the escape count: never 0 (a fresh frame), never 255 (the tail's marker below), and
// different for horizontal neighbours, so c1 and c2 can be told apart.
int16_t FakeColour(int16_t x, int16_t y)
{
    // The remainder plus 1 lies between 1 and 250. A step to the right adds 7 before the remainder
    // is taken, so neighbours always differ: (-160, -100) gives 1 and (-159, -100) gives 8.
    return static_cast<int16_t>(1 + ((x - kLeftEdge) * 7 + (y - kTopEdge) * 3) % 250);
}

constexpr uint8_t kUnwritten = 0xFF;
// Seven blocks in each of 4 rows; the next constant is 13 blocks in each of 8 rows. Both are used
// as poll numbers at which a pass has just been completed.
constexpr int kBlocksOfPass50 = 28;
constexpr int kBlocksOfPass25 = 104;

using Snapshot = std::vector<uint8_t>;

// Runs the walk on a fresh black frame with the fake colours, counting polls and recording samples.
class Walk : public testing::Test {
protected:
    std::unique_ptr<FrameBuffer> frame = std::make_unique<FrameBuffer>();
    int polls = 0;
    int keyAfterPolls = -1;  // a key is waiting once this many polls have answered no; -1: never
    std::vector<Point> samples;
    std::function<void(int poll)> beforePoll;  // sees the frame as it stands before each poll

    // Neither polls nor samples is reset here, so the counts hold for a single call in each test.
    void Render()
    {
        RenderBlocks(
            *frame,
            [this](int16_t x, int16_t y) {
                samples.push_back({x, y});
                return FakeColour(x, y);
            },
            [this] {
                // Counted before the hook runs, so the hook gets 1 ahead of the first block, and
                // at poll n it sees the frame with n - 1 blocks drawn as long as no key has
                // stopped the walk.
                ++polls;
                if (beforePoll) {
                    beforePoll(polls);
                }
                // With keyAfterPolls at 28, polls 1 to 28 answer no and draw their blocks; poll 29
                // and all later ones answer yes.
                return keyAfterPolls >= 0 && polls > keyAfterPolls;
            });
    }

    void RenderPass50Only()
    {
        // The first poll of the pass of size 25 finds the key, and since the key stays waiting,
        // the later passes draw nothing either.
        keyAfterPolls = kBlocksOfPass50;
        Render();
    }

    void MarkTail()
    {
        // Makes writes past the visible picture detectable, since the colour function never
        // returns this marker.
        for (int address = kVisibleFrameBytes; address < kFrameBytes; ++address) {
            frame->bytes[address].store(kUnwritten);
        }
    }

    Snapshot Take() const
    {
        Snapshot bytes(kFrameBytes);
        for (int address = 0; address < kFrameBytes; ++address) {
            bytes[address] = frame->bytes[address].load();
        }
        return bytes;
    }

    // A column of 320 or more addresses the start of the next row, which is also how blocks spill
    // over the right edge.
    uint8_t At(int column, int row) const { return frame->bytes[row * kScreenWidth + column].load(); }
};

// The passes, counted without drawing.
struct PassCase {
    int16_t step;
    int rowsOfBlocks;
    int blocks;
    int pairBlocks;
    int pixelBlocks;
    int lastOriginColumn;  // of the right-most block of a row
    int lastRowCovered;    // by the bottom row of blocks
};

void PrintTo(const PassCase& pass, std::ostream* out) { *out << "pass of size " << pass.step; }

class PassTable : public testing::TestWithParam<PassCase> {};

TEST_P(PassTable, VisitsItsBlocksOnTheirPaths)
{
    const PassCase& pass = GetParam();
    std::set<int16_t> rows;
    int blocks = 0;
    int pairBlocks = 0;
    int lastOriginColumn = 0;
    int lastRowCovered = 0;
    ForEachBlock(
        [&](int16_t step, int16_t gx, int16_t gy) {
            // The walk always goes through all the passes, so the blocks of the others are skipped
            // here.
            if (step != pass.step) {
                return;
            }
            rows.insert(gy);
            ++blocks;
            pairBlocks += TakesPairPath(step, gx, gy) ? 1 : 0;
            lastOriginColumn = std::max(lastOriginColumn, gx - kLeftEdge);
            lastRowCovered = std::max(lastRowCovered, gy - kTopEdge + step - 1);
        },
        [] { return false; });
    EXPECT_EQ(static_cast<int>(rows.size()), pass.rowsOfBlocks);
    EXPECT_EQ(blocks, pass.blocks);
    // The computed number of blocks has to agree with the number the walk really visits.
    EXPECT_EQ(BlocksOfPass(pass.step), pass.blocks);
    EXPECT_EQ(pairBlocks, pass.pairBlocks);
    // A block that does not take the pair path takes the pixel path. At size 12 there are 27 * 17
    // = 459 blocks; the right-most column and the bottom row cross an edge, which leaves 26 * 16 =
    // 416 pairs and 43 others.
    EXPECT_EQ(blocks - pairBlocks, pass.pixelBlocks);
    EXPECT_EQ(lastOriginColumn, pass.lastOriginColumn);
    EXPECT_EQ(lastRowCovered, pass.lastRowCovered);
}

INSTANTIATE_TEST_SUITE_P(Passes, PassTable,
                         testing::Values(PassCase{50, 4, 28, 24, 4, 300, 199},       // spills 30 columns
                                         PassCase{25, 8, 104, 0, 104, 300, 199},     // 5
                                         PassCase{12, 17, 459, 416, 43, 312, 203},   // 4
                                         PassCase{6, 34, 1836, 1749, 87, 318, 203},  // 4
                                         PassCase{3, 67, 7169, 0, 7169, 318, 200},   // 1
                                         PassCase{1, 200, 64000, 0, 64000, 319, 199}));

// The passes in the walk's order, each half the one before, and the picture's blocks: every pass's.
TEST(Passes, AreHalvedFromFiftyDownToSinglePixels)
{
    EXPECT_EQ(kPassSteps, (std::array<int16_t, 6>{50, 25, 12, 6, 3, 1}));
    std::vector<int16_t> walked;
    ForEachBlock(
        [&](int16_t step, int16_t, int16_t) {
            // Only a change of size is recorded, so a size that came back after another would
            // appear twice and fail the comparison.
            if (walked.empty() || walked.back() != step)
                walked.push_back(step);
        },
        [] { return false; });
    EXPECT_EQ(walked, std::vector<int16_t>(kPassSteps.begin(), kPassSteps.end()));
    EXPECT_EQ(BlocksOfPicture(), 28 + 104 + 459 + 1836 + 7169 + 64000);
}

TEST(BlockPaths, EvenBlocksCrossingAnEdgeTakeThePixelPath)
{
    EXPECT_TRUE(TakesPairPath(50, 90, -100));    // columns 250 to 299
    EXPECT_FALSE(TakesPairPath(50, 140, -100));  // columns 300 to 349
    EXPECT_TRUE(TakesPairPath(12, 140, 80));     // rows 180 to 191
    EXPECT_FALSE(TakesPairPath(12, 140, 92));    // rows 192 to 203
    // Lies wholly inside the picture; its odd size alone rules out the pair path.
    EXPECT_FALSE(TakesPairPath(25, -160, -100));
}

TEST_F(Walk, CompletePictureAsksBeforeEveryBlockAndSamplesTwiceEach)
{
    Render();
    // One poll for each block of the picture, 73,596 in all, and none extra at the end of a row or
    // pass. Two samples a block make 147,192.
    EXPECT_EQ(polls, 73596);
    ASSERT_EQ(samples.size(), 147192u);
    EXPECT_EQ(samples[0], (Point{-160, -100}));
    EXPECT_EQ(samples[1], (Point{-159, -100}));
    EXPECT_EQ(samples[2], (Point{-110, -100}));
    EXPECT_EQ(samples[14], (Point{-160, -50}));                    // the second row of blocks
    EXPECT_EQ(samples[2 * kBlocksOfPass50], (Point{-160, -100}));  // every pass starts over
    EXPECT_EQ(samples[2 * kBlocksOfPass50 + 2], (Point{-135, -100}));
    // The second sample is taken one column to the right even for single pixels, so the last one
    // lies at x = 160, just past the right-most column at 159.
    EXPECT_EQ(samples.back(), (Point{160, 99}));
}

TEST_F(Walk, CompletePictureShowsEveryPixelsOwnSampleAndWritesOnlyTheStartOfTheTail)
{
    MarkTail();
    Render();
    for (int16_t row = 0; row < kScreenHeight; ++row) {
        for (int16_t column = 0; column < kScreenWidth; ++column) {
            // The pass of size 1 comes last and covers the whole picture, so nothing of the
            // coarser passes may remain visible.
            ASSERT_EQ(At(column, row),
                      FakeColour(static_cast<int16_t>(column + kLeftEdge), static_cast<int16_t>(row + kTopEdge)))
                << "column " << column << " row " << row;
        }
    }
    for (int address = kVisibleFrameBytes; address < kFrameBytes; ++address) {
        const bool written = frame->bytes[address].load() != kUnwritten;
        // The passes of size 12 and 6 reach furthest: row 203 and 4 columns past the right edge,
        // so the last byte written is 203 * 320 + 323 = 65283.
        ASSERT_EQ(written, address <= 65283) << "tail byte " << address;
    }
}

TEST_F(Walk, KeyWaitingBeforeTheCallDrawsNothingAndAsksOncePerRowOfBlocks)
{
    MarkTail();
    const Snapshot before = Take();
    keyAfterPolls = 0;
    Render();
    // A waiting key ends only the current row of blocks. The walk still starts every later row in
    // every pass, and each asks once before giving up.
    EXPECT_EQ(polls, 4 + 8 + 17 + 34 + 67 + 200);
    EXPECT_EQ(polls, 330);
    EXPECT_TRUE(samples.empty());
    EXPECT_EQ(Take(), before);
}

TEST_F(Walk, KeyDuringThePassOfSize12FinishesTheBlockAndDrawsNothingMore)
{
    // The 100th block of the pass of size 12 is the 19th of its fourth row of blocks (gy = -64).
    constexpr int kBlocksDrawn = kBlocksOfPass50 + kBlocksOfPass25 + 100;
    keyAfterPolls = kBlocksDrawn;
    Snapshot beforeLastBlock;
    Snapshot afterLastBlock;
    // Poll kBlocksDrawn comes just before the last block is drawn and the poll after it just
    // behind, so the two copies differ by exactly that block.
    beforePoll = [&](int poll) {
        if (poll == kBlocksDrawn) {
            beforeLastBlock = Take();
        }
        if (poll == kBlocksDrawn + 1) {
            afterLastBlock = Take();
        }
    };
    Render();

    // The 232 blocks drawn, the poll that finds the key, then one poll for each of the 13 rows of
    // blocks left in this pass and for each row of the three finer passes.
    EXPECT_EQ(polls, kBlocksDrawn + 1 + (17 - 4) + 34 + 67 + 200);
    ASSERT_EQ(samples.size(), 2u * kBlocksDrawn);
    EXPECT_EQ(samples[samples.size() - 2], (Point{56, -64}));
    EXPECT_EQ(Take(), afterLastBlock);

    // The last block (columns 216 to 227, rows 36 to 47) was drawn whole; nothing else changed.
    const uint8_t c1 = static_cast<uint8_t>(FakeColour(56, -64));
    const uint8_t c2 = static_cast<uint8_t>(FakeColour(57, -64));
    for (int address = 0; address < kFrameBytes; ++address) {
        const int column = address % kScreenWidth;
        const int row = address / kScreenWidth;
        const bool inBlock = column >= 216 && column < 228 && row >= 36 && row < 48;
        // Within the block only even rows are painted, with c2 on even columns and c1 on odd ones;
        // odd rows keep what the coarser passes left there.
        const uint8_t expected = inBlock && row % 2 == 0 ? (column % 2 == 0 ? c2 : c1) : beforeLastBlock[address];
        ASSERT_EQ(afterLastBlock[address], expected) << "column " << column << " row " << row;
    }
}

TEST_F(Walk, PairPathPaintsEvenRowsAlternatingTheRightSampleAndTheOriginSample)
{
    RenderPass50Only();
    const uint8_t c1 = static_cast<uint8_t>(FakeColour(-110, -100));
    const uint8_t c2 = static_cast<uint8_t>(FakeColour(-109, -100));
    for (int row = 0; row < 50; ++row) {
        for (int column = 50; column < 100; ++column) {
            // The odd rows are still black because no pass came before this one on the fresh
            // frame.
            const uint8_t expected = row % 2 != 0 ? 0 : (column % 2 == 0 ? c2 : c1);
            ASSERT_EQ(At(column, row), expected) << "column " << column << " row " << row;
        }
    }
}

TEST_F(Walk, OddBlocksAreFilledWithTheOriginSample)
{
    keyAfterPolls = kBlocksOfPass50 + kBlocksOfPass25;
    Render();
    // The origin of the second block in the second row of blocks, at column 25 and row 25. Its
    // second sample is taken but does not show.
    const uint8_t c1 = static_cast<uint8_t>(FakeColour(-135, -75));
    for (int row = 25; row < 50; ++row) {
        for (int column = 25; column < 50; ++column) {
            ASSERT_EQ(At(column, row), c1) << "column " << column << " row " << row;
        }
    }
}

TEST_F(Walk, BlockPastTheRightEdgeSpillsOntoTheNextRows)
{
    // Before the first block of the second row of blocks: the first row of blocks is complete.
    Snapshot firstRowOfBlocks;
    beforePoll = [&](int poll) {
        // The first row holds 7 blocks, so poll 8 is asked with exactly those drawn.
        if (poll == 8) {
            firstRowOfBlocks = Take();
        }
    };
    RenderPass50Only();
    const uint8_t spill = static_cast<uint8_t>(FakeColour(140, -100));
    const uint8_t left1 = static_cast<uint8_t>(FakeColour(-160, -100));
    const uint8_t left2 = static_cast<uint8_t>(FakeColour(-159, -100));
    for (int row = 0; row <= 50; ++row) {
        for (int column = 0; column < 50; ++column) {
            // The left-most block paints its even rows first. The right-most block then overwrites
            // columns 0 to 29 one row further down, because column 320 of row 0 is address 320,
            // column 0 of row 1. Row 50 therefore holds spill only.
            uint8_t expected = row % 2 != 0 || row == 50 ? 0 : (column % 2 == 0 ? left2 : left1);
            if (row >= 1 && column < 30) {
                expected = spill;  // columns 320 to 349 of rows 0 to 49
            }
            ASSERT_EQ(firstRowOfBlocks[row * kScreenWidth + column], expected) << "column " << column << " row " << row;
        }
    }
}

TEST_F(Walk, BottomRightBlockSpillsItsLastRowIntoTheTail)
{
    MarkTail();
    RenderPass50Only();
    const uint8_t spill = static_cast<uint8_t>(FakeColour(140, 50));
    for (int address = kVisibleFrameBytes; address < kFrameBytes; ++address) {
        // The bottom right block covers columns 300 to 349. In row 199, column 320 is address
        // 64000 and column 349 is address 64029, so 30 bytes of the tail are written.
        ASSERT_EQ(frame->bytes[address].load(), address < 64030 ? spill : kUnwritten) << "tail byte " << address;
    }
}

TEST_F(Walk, PairValueKeepsSixteenBits)
{
    // c1 * 256 + c2 is stored as the 16-bit pair, so a sample wider than a byte carries into c1's byte.
    RenderBlocks(
        *frame, [](int16_t x, int16_t) { return static_cast<int16_t>(x == -160 ? 2 : 0x0105); },
        [calls = 0]() mutable { return ++calls > 1; });
    // 2 * 256 + 0x0105 is 0x0305, stored low byte first: 0x05 at column 0, then 0x03 at column 1,
    // where c1 alone would have given 0x02. The poll answers yes from its second call on, so only
    // the first block is drawn.
    EXPECT_EQ(At(0, 0), 0x05);
    EXPECT_EQ(At(1, 0), 0x03);
}

}  // namespace
