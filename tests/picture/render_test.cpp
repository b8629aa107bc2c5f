// The renderer with the real escape count, keyboard and display: these need core, runtime and machine.

#include "core/escape_count.h"
#include "picture/render.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "picture/blocks.h"
#include "picture/frame.h"

namespace {

using Samples = std::pair<int16_t, int16_t>;

// Blocks of size 50 form 7 columns (gx = -160 to 140) and 4 rows (gy = -100 to 50), and each block
// takes two samples: 28 * 2 = 56 counts. The stop test is polled before a block is sampled, so 28
// polls must pass.
TEST(RenderBlocksWithEscapeCount, FirstPassSamplesOfTheDefaultViewAtLimit50)
{
    const ViewState view;
    auto frame = std::make_unique<FrameBuffer>();
    std::vector<int16_t> counts;
    int polls = 0;
    RenderBlocks(
        *frame,
        [&](int16_t x, int16_t y) {
            // Samples are kept in call order, two for each block; the indexes below rely on that.
            counts.push_back(EscapeCount(view, 50, x, y));
            return counts.back();
        },
        [&] { return ++polls > 28; });  // the pass of size 50 only
    ASSERT_EQ(counts.size(), 56u);

    // The third row of blocks, gy = 0, from gx = -160 to 140.
    const std::vector<Samples> expected{{1, 1}, {1, 1}, {50, 50}, {50, 50}, {3, 3}, {2, 2}, {1, 1}};
    for (int block = 0; block < 7; ++block) {
        // Two rows of 7 blocks come first, so block 3 (gx = -10) starts at 2 * 17 = 34.
        const int first = 2 * (14 + block);
        EXPECT_EQ((Samples{counts[first], counts[first + 1]}), expected[block]) << "block " << block;
    }

    // Row gy = -50, block gx = -10: c1 = 7, c2 = 9, its painted rows read 9, 7, ... from column 150.
    const int first = 2 * (7 + 3);
    EXPECT_EQ((Samples{counts[first], counts[first + 1]}), (Samples{7, 9}));
    // Screen column is gx + 160 and screen row gy + 100, so the block starts at column 150, row
    // 50. Even columns take the second sample and odd ones the first; the row below stays 0.
    for (int column = 150; column < 200; ++column) {
        EXPECT_EQ(frame->bytes[50 * kScreenWidth + column].load(), column % 2 == 0 ? 9 : 7);
        EXPECT_EQ(frame->bytes[51 * kScreenWidth + column].load(), 0);
    }
}

// A machine and its runtime, with a key typed at a chosen key test.
class RenderOnMachine : public testing::Test {
protected:
    // Must stand before the runtime, which is built on it: members are initialised in the order of
    // declaration.
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    Runtime runtime{*machine};
    int keyTests = 0;
    int typeKeyAtTest = -1;

    void SetUp() override
    {
        SetKeyboardObserver(*machine, {this, [](void* context, KeyboardCall call) {
                                           auto& self = *static_cast<RenderOnMachine*>(context);
                                           if (call != KeyboardCall::Test) {
                                               return;
                                           }
                                           // Equality types the key once only, and -1 never
                                           // matches because the count starts at 1. The key
                                           // arrives within the test, so that same test finds it.
                                           if (++self.keyTests == self.typeKeyAtTest) {
                                               TypeKey(*self.machine, KeyEntry{'+', 0x4E});
                                           }
                                       }});
    }

    void ExpectTheKeyStillWaits()
    {
        EXPECT_TRUE(KeyWaiting(runtime));
        const std::optional<KeyEntry> key = TestForKey(*machine);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->character, '+');
    }
};

TEST_F(RenderOnMachine, KeyWaitingBeforeTheCallIsLeftAndNothingIsDrawn)
{
    TypeKey(*machine, KeyEntry{'+', 0x4E});
    RenderPictureStraightforward(runtime, ViewState{}, 50);
    // The waiting key ends each row of blocks at its first test, but the walk goes on to the next
    // row. Over 200 lines, sizes 50, 25, 12, 6, 3 and 1 give 4 + 8 + 17 + 34 + 67 + 200 = 330
    // tests.
    EXPECT_EQ(keyTests, 330);
    for (int address = 0; address < kFrameBytes; ++address) {
        ASSERT_EQ(machine->graphics.bytes[address].load(), 0) << "byte " << address;
    }
    ExpectTheKeyStillWaits();
}

TEST_F(RenderOnMachine, KeyDuringThePassOfSize12StopsWhereTheWalkStops)
{
    // 28 blocks of size 50, 104 of size 25, then 100 of size 12: at 27 to a row, three full rows
    // and 19 blocks of the fourth.
    constexpr int kBlocksDrawn = 28 + 104 + 100;
    typeKeyAtTest = kBlocksDrawn + 1;
    const ViewState view;
    RenderPictureStraightforward(runtime, view, 50);
    ExpectTheKeyStillWaits();

    auto expected = std::make_unique<FrameBuffer>();
    int polls = 0;
    // The stop test stays true once reached, as a key that nobody takes does, so both walks end
    // their later rows alike.
    RenderBlocks(
        *expected, [&](int16_t x, int16_t y) { return EscapeCount(view, 50, x, y); },
        [&] { return ++polls > kBlocksDrawn; });
    for (int address = 0; address < kFrameBytes; ++address) {
        ASSERT_EQ(machine->graphics.bytes[address].load(), expected->bytes[address].load()) << "byte " << address;
    }
}

TEST(DisplayModes, GraphicsModeClearsTheWholeWindowAndTextModeSwitchesBack)
{
    auto machine = std::make_unique<Machine>();
    // A non-zero fill gives the mode switch something to clear.
    for (auto& byte : machine->graphics.bytes) {
        byte.store(0x77);
    }
    SetGraphicsMode(*machine);
    EXPECT_EQ(GetVideoMode(*machine), kGraphicsMode);
    for (int address = 0; address < kFrameBytes; ++address) {
        ASSERT_EQ(machine->graphics.bytes[address].load(), 0) << "byte " << address;
    }
    SetTextMode(*machine);
    EXPECT_EQ(GetVideoMode(*machine), kTextMode);
}

}  // namespace
