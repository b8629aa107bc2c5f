/*
 * Checks where pixel stores land in the frame's byte window and what clearing the screen touches.
 * The address is 320 * y + x reduced to 16 bits, so any coordinates give a byte inside the window.
 * The first 64000 bytes are the visible rows and the rest is a tail that no row shows. Each test
 * starts from a new, all-zero frame, writes to it and then inspects single bytes and counts of
 * non-zero bytes.
 */
#include "picture/frame.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

uint8_t ByteAt(const FrameBuffer& frame, int address) { return frame.bytes[address].load(); }

// Counts over the half-open range [from, to), so adjoining ranges share no byte. A stored 0 can't
// be told from an untouched byte, which is why the tests store non-zero colours.
int CountNonZero(const FrameBuffer& frame, int from, int to)
{
    int count = 0;
    for (int address = from; address < to; ++address) {
        count += ByteAt(frame, address) != 0 ? 1 : 0;
    }
    return count;
}

struct PixelCase {
    int16_t x;
    int16_t y;
    int address;
};

class PutPixelAddress : public testing::TestWithParam<PixelCase> {};

TEST_P(PutPixelAddress, StoresAtTheWrappedAddressOnly)
{
    auto frame = std::make_unique<FrameBuffer>();
    PutPixel(*frame, GetParam().x, GetParam().y, 0x5A);
    EXPECT_EQ(ByteAt(*frame, GetParam().address), 0x5A);
    // The count catches a stray second store, which the check of the expected address alone would
    // miss.
    EXPECT_EQ(CountNonZero(*frame, 0, kFrameBytes), 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, PutPixelAddress,
                         testing::Values(PixelCase{0, 0, 0},                // top left
                                         PixelCase{319, 199, 63999},        // bottom right
                                         PixelCase{320, 5, 6 * 320},        // past the right edge: next row
                                         PixelCase{319, 203, 65279},        // below the screen: the tail
                                         PixelCase{-1, 0, 65535},           // before the window: its end
                                         PixelCase{0, -1, 65536 - 320},     // the row above wraps too
                                         PixelCase{0, 205, 64},             // past the end of the window
                                         PixelCase{32767, 32767, 32447}));  // (320 * 32767 + 32767) mod 65536

TEST(PutPixel, PastTheRightEdgeChangesNoVisiblePixelOfItsOwnRow)
{
    auto frame = std::make_unique<FrameBuffer>();
    PutPixel(*frame, 320, 5, 9);
    EXPECT_EQ(ByteAt(*frame, 6 * 320 + 0), 9);  // column 0, row 6
    // Row 5 covers addresses 1600 to 1919, and the store at x = 320 lands on 1920, just past it.
    EXPECT_EQ(CountNonZero(*frame, 5 * 320, 6 * 320), 0);
}

TEST(PutPixel, InTheTailChangesNoVisiblePixel)
{
    auto frame = std::make_unique<FrameBuffer>();
    PutPixel(*frame, 319, 203, 7);
    EXPECT_EQ(CountNonZero(*frame, 0, kVisibleFrameBytes), 0);
    EXPECT_EQ(ByteAt(*frame, 65279), 7);
}

TEST(PutPixelPair, PutsTheLowByteOnTheLeft)
{
    auto frame = std::make_unique<FrameBuffer>();
    PutPixelPair(*frame, 10, 0, 0x0304);
    EXPECT_EQ(ByteAt(*frame, 10), 4);
    EXPECT_EQ(ByteAt(*frame, 11), 3);
    EXPECT_EQ(CountNonZero(*frame, 0, kFrameBytes), 2);
}

TEST(PutPixelPair, AtTheLastByteWrapsToTheFirst)
{
    // Callers never do this; the window's address arithmetic still keeps the store inside it.
    auto frame = std::make_unique<FrameBuffer>();
    PutPixelPair(*frame, -1, 0, 0xBBAA);
    // The address of (-1, 0) wraps to 65535. The right-hand byte wraps separately, to 0, instead
    // of running past the array.
    EXPECT_EQ(ByteAt(*frame, 65535), 0xAA);
    EXPECT_EQ(ByteAt(*frame, 0), 0xBB);
}

TEST(ClearScreen, BlackensTheVisibleBytesAndLeavesTheTail)
{
    auto frame = std::make_unique<FrameBuffer>();
    // A non-zero fill makes both outcomes visible: cleared bytes turn 0 and untouched ones keep
    // 0xAB.
    for (auto& byte : frame->bytes) {
        byte.store(0xAB);
    }
    ClearScreen(*frame);
    EXPECT_EQ(CountNonZero(*frame, 0, kVisibleFrameBytes), 0);
    for (int address = kVisibleFrameBytes; address < kFrameBytes; ++address) {
        ASSERT_EQ(ByteAt(*frame, address), 0xAB) << "tail byte " << address;
    }
}

}  // namespace
