/*
 * Writes PNGs with the picture and RGB writers, reads them back through libpng without
 * transformations, and compares what is stored with what went in. ReadRawPng fills a PngContents
 * that the caller owns, and the tests check size, palette, pixel bytes and pixel shape against the
 * frame or buffer they wrote. The fixture gives a test its own directory and removes it
 * afterwards. Two tests make the write fail instead, and look at the reported failure and at what
 * is left on disk.
 */
#include "frontends/captures/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct PngContents {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels;  // as stored: no transformations
    bool hasPhys = false;
    png_uint_32 pixelsAcross = 0;  // per unit, from pHYs
    png_uint_32 pixelsDown = 0;
    // libpng's units are 0 (unknown) and 1 (metre), so -1 can't pass for a value read from a file.
    int unit = -1;
};

// libpng reports errors by jumping back here, so this frame holds no object with a destructor; the
// results go to the caller's.
bool ReadRawPng(const char* path, PngContents& contents)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in a libpng call below lands here a second time, with a nonzero value. The caller's
    // contents may then be partly filled, so they mean something only when true is returned.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &contents.width, &contents.height, &contents.bitDepth, &contents.colourType, &interlace,
                 nullptr, nullptr);
    png_colorp palette = nullptr;
    int entries = 0;
    // The palette pointer belongs to info, so the entries are copied before info is destroyed.
    if (png_get_PLTE(png, info, &palette, &entries) != 0) {
        contents.palette.assign(palette, palette + entries);
    }
    int unit = 0;
    if (png_get_pHYs(png, info, &contents.pixelsAcross, &contents.pixelsDown, &unit) != 0) {
        contents.hasPhys = true;
        contents.unit = unit;
    }
    // An 8-bit palette row takes one byte per pixel and an RGB row three, so 5 RGB pixels give 15
    // bytes. Rows are stored end to end without padding, which lets the tests index by y * width +
    // x.
    const size_t rowBytes = png_get_rowbytes(png, info);
    contents.pixels.resize(rowBytes * contents.height);
    for (png_uint_32 row = 0; row < contents.height; ++row) {
        png_read_row(png, contents.pixels.data() + row * rowBytes, nullptr);
    }
    // Reads on to the end chunk, so a file cut short after its last row fails too.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

class PngFile : public testing::Test {
protected:
    std::filesystem::path directory;

    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run in parallel out of each other's
        // files.
        directory = std::filesystem::temp_directory_path() /
            (std::string("m48_png_") + test->name() + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }

    void TearDown() override { std::filesystem::remove_all(directory); }

    // Only joins the path: a folder inside the name is not created.
    std::string PathOf(const char* name) const { return (directory / name).string(); }
};

TEST_F(PngFile, PictureKeepsTheWindowBytesAsIndicesOfTheDefaultPalette)
{
    auto frame = std::make_unique<FrameBuffer>();
    for (int address = 0; address < kFrameBytes; ++address) {
        // 7 is odd, so each run of 256 addresses takes all 256 values, and address / 256 shifts
        // the next run by one: address 0 holds 0, address 256 holds 1793 mod 256 = 1.
        frame->bytes[address].store(static_cast<uint8_t>(address * 7 + address / 256));
    }
    const std::string path = PathOf("picture.png");
    ASSERT_TRUE(WritePicturePng(path, *frame, kDefaultPalette));

    PngContents contents;
    ASSERT_TRUE(ReadRawPng(path.c_str(), contents));
    EXPECT_EQ(contents.width, 320u);
    EXPECT_EQ(contents.height, 200u);
    EXPECT_EQ(contents.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(contents.bitDepth, 8);
    ASSERT_EQ(contents.palette.size(), 256u);
    for (int index = 0; index < 256; ++index) {
        EXPECT_EQ(contents.palette[index].red, kDefaultPalette[index].red) << "colour " << index;
        EXPECT_EQ(contents.palette[index].green, kDefaultPalette[index].green) << "colour " << index;
        EXPECT_EQ(contents.palette[index].blue, kDefaultPalette[index].blue) << "colour " << index;
    }
    ASSERT_EQ(contents.pixels.size(), static_cast<size_t>(kVisibleFrameBytes));
    std::vector<bool> seen(256);
    for (int address = 0; address < kVisibleFrameBytes; ++address) {
        // An assertion that stops at the first wrong byte, instead of reporting thousands.
        ASSERT_EQ(contents.pixels[address], frame->bytes[address].load()) << "byte " << address;
        seen[contents.pixels[address]] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);  // every index occurs
}

// What the PC's monitor did to a 320 by 200 (or 640 by 400) screen: 4:3, each pixel 1.2 times as tall
// as wide.
void ExpectMonitorShape(const PngContents& contents)
{
    ASSERT_TRUE(contents.hasPhys);
    EXPECT_EQ(contents.unit, PNG_RESOLUTION_UNKNOWN);
    // 6 pixels per unit across and 5 down make a pixel 1/6 wide and 1/5 tall, a ratio of 1.2.
    EXPECT_EQ(contents.pixelsAcross, 6u);
    EXPECT_EQ(contents.pixelsDown, 5u);
    // The 4:3 test multiplied out to stay in integers: for 320 by 200, 320 * 3 * 5 = 4800 = 200 *
    // 4 * 6.
    EXPECT_EQ(contents.width * 3 * contents.pixelsDown, contents.height * 4 * contents.pixelsAcross);
}

TEST_F(PngFile, EveryFileShowsThePixelsTheMonitorsShape)
{
    auto frame = std::make_unique<FrameBuffer>();
    const std::string picture = PathOf("picture.png");
    ASSERT_TRUE(WritePicturePng(picture, *frame, kDefaultPalette));
    const std::string screen = PathOf("screen.png");
    std::vector<uint8_t> rgb(640 * 400 * 3);
    ASSERT_TRUE(WriteRgbPng(screen, 640, 400, rgb.data()));
    for (const std::string& path : {picture, screen}) {
        PngContents contents;
        ASSERT_TRUE(ReadRawPng(path.c_str(), contents)) << path;
        ExpectMonitorShape(contents);
    }
}

TEST_F(PngFile, BlownUpPictureHasSquarePixelsInBlocksOfThePicturesPixels)
{
    auto frame = std::make_unique<FrameBuffer>();
    for (int address = 0; address < kFrameBytes; ++address) {
        // Neighbours across and down get different values, so a block of the wrong size shows:
        // address 0 holds 0, address 1 holds 1, and address 320, one row down, holds 69 + 1 = 70.
        frame->bytes[address].store(static_cast<uint8_t>(address % 251 + address / 320));
    }
    const std::string path = PathOf("large.png");
    ASSERT_TRUE(WritePicturePng(path, *frame, kDefaultPalette, kMonitorBlock));

    PngContents contents;
    ASSERT_TRUE(ReadRawPng(path.c_str(), contents));
    ASSERT_EQ(contents.width, 1600u);
    ASSERT_EQ(contents.height, 1200u);
    EXPECT_EQ(contents.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(contents.palette.size(), 256u);
    ASSERT_TRUE(contents.hasPhys);
    EXPECT_EQ(contents.pixelsAcross, contents.pixelsDown);
    for (png_uint_32 y = 0; y < contents.height; ++y) {
        for (png_uint_32 x = 0; x < contents.width; ++x) {
            // Integer division takes a pixel back to its 5 by 6 block: x = 7, y = 13 is column 1
            // of row 2, address 641.
            const int address = static_cast<int>(y / 6 * 320 + x / 5);
            ASSERT_EQ(contents.pixels[y * 1600 + x], frame->bytes[address].load()) << x << ", " << y;
        }
    }
}

TEST(PixelBlock, NamesTheTwoWays)
{
    EXPECT_EQ(PixelBlockNamed("1"), PixelBlock{});
    EXPECT_EQ(PixelBlockNamed("5x6"), kMonitorBlock);
    // Names must match exactly: swapped numbers, a trailing space or a capital X are refused.
    for (const char* wrong : {"", "2", "6x5", "5x6 ", "5X6"}) {
        EXPECT_FALSE(PixelBlockNamed(wrong)) << wrong;
    }
}

TEST_F(PngFile, RgbScreenshotKeepsItsPixels)
{
    constexpr int kWidth = 5;
    constexpr int kHeight = 3;
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    for (size_t byte = 0; byte < rgb.size(); ++byte) {
        // The 45 bytes all differ even after wrapping at 256, so swapped channels or shifted rows
        // can't go unnoticed.
        rgb[byte] = static_cast<uint8_t>(byte * 17);
    }
    const std::string path = PathOf("screen.png");
    ASSERT_TRUE(WriteRgbPng(path, kWidth, kHeight, rgb.data()));

    PngContents contents;
    ASSERT_TRUE(ReadRawPng(path.c_str(), contents));
    EXPECT_EQ(contents.width, static_cast<png_uint_32>(kWidth));
    EXPECT_EQ(contents.height, static_cast<png_uint_32>(kHeight));
    EXPECT_EQ(contents.colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(contents.bitDepth, 8);
    EXPECT_EQ(contents.pixels, rgb);
}

TEST_F(PngFile, UnwritablePathIsReported)
{
    auto frame = std::make_unique<FrameBuffer>();
    // The fixture does not make the folder "missing", so opening a file in it fails with ENOENT.
    const std::string path = PathOf("missing/picture.png");
    const PngWritten written = WritePicturePng(path, *frame, kDefaultPalette);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.failure, std::strerror(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(path));
    const uint8_t black[3] = {};
    EXPECT_FALSE(WriteRgbPng(path, 1, 1, black));
}

TEST_F(PngFile, AFailedWriteLeavesNoTemporaryBehind)
{
    // A directory in the way: the file is written in full beside it, and the rename is refused.
    const std::string path = PathOf("taken");
    std::filesystem::create_directories(directory / "taken" / "inside");
    auto frame = std::make_unique<FrameBuffer>();
    const PngWritten written = WritePicturePng(path, *frame, kDefaultPalette);
    EXPECT_FALSE(written);
    EXPECT_TRUE(written.failure && !written.failure->empty());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Counts only direct entries: "taken" is the one allowed, and a leftover temporary beside it
    // would make two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{directory}, {}), 1);
}

}  // namespace
