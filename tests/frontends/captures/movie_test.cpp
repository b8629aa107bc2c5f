/*
 * Records short movies and decodes the GIF bytes again, so that what a viewer would see is
 * compared: pictures, palette, delays and the rectangles stored. Most tests feed pictures straight
 * to a movie, in the order start, add with rising times, finish with the end time. The interval
 * tests reach the encoder through a sink instead, filming a machine's graphics memory. Times go in
 * as milliseconds and come back as hundredths of a second, so 250 ms reads as 25.
 */
#include "frontends/captures/movie.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "tests/support/gif_frames.h"

namespace {

using Picture = std::vector<uint8_t>;

Picture Filled(uint8_t colour) { return Picture(kVisibleFrameBytes, colour); }

// Works on its own copy, so a test can still compare the picture it passed in. The rectangle must
// lie inside the picture, as the index is not checked.
Picture WithRectangle(Picture picture, int left, int top, int width, int height, uint8_t colour)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            picture[y * kScreenWidth + x] = colour;
    return picture;
}

// Every index once and more: the whole palette goes through the file.
Picture AllColours()
{
    Picture picture(kVisibleFrameBytes);
    // 7 is odd, so any 256 neighbouring addresses within a row of 320 take all 256 values; the
    // second term shifts the pattern from row to row.
    for (int address = 0; address < kVisibleFrameBytes; ++address)
        picture[address] = static_cast<uint8_t>(address * 7 + address / 320);
    return picture;
}

// A picture has no length of its own: it lasts until the next one's time, or until the end time
// for the last.
struct TimedPicture {
    Picture picture;
    uint64_t atMs;
};

// A failure is noted but does not stop the test: the result is then an empty movie, so callers
// assert the number of screens before indexing them.
DecodedGif Record(const std::vector<TimedPicture>& frames, uint64_t endMs)
{
    Movie movie = StartMovie(kDefaultPalette);
    for (const auto& frame : frames)
        AddMovieFrame(movie, frame.picture, frame.atMs);
    auto bytes = FinishMovie(movie, endMs);
    EXPECT_TRUE(bytes) << movie.failure.value_or("");
    std::string error;
    auto decoded = DecodeGif(bytes.value_or(std::vector<uint8_t>{}), error);
    EXPECT_TRUE(decoded) << error;
    return decoded.value_or(DecodedGif{});
}

TEST(Movie, FramesDecodeToThePicturesInTheDefaultPaletteForTheirTimes)
{
    const Picture first = AllColours();
    const Picture second = WithRectangle(first, 10, 20, 30, 40, 9);
    const Picture third = WithRectangle(second, 300, 190, 20, 10, 200);
    const DecodedGif movie = Record({{first, 0}, {second, 250}, {third, 1000}}, 3000);

    EXPECT_EQ(movie.width, kScreenWidth);
    EXPECT_EQ(movie.height, kScreenHeight);
    EXPECT_TRUE(movie.loops);
    ASSERT_EQ(movie.palette.size(), 256u * 3);
    for (int index = 0; index < 256; ++index) {
        EXPECT_EQ(movie.palette[index * 3], kDefaultPalette[index].red) << index;
        EXPECT_EQ(movie.palette[index * 3 + 1], kDefaultPalette[index].green) << index;
        EXPECT_EQ(movie.palette[index * 3 + 2], kDefaultPalette[index].blue) << index;
    }
    ASSERT_EQ(movie.screens.size(), 3u);
    EXPECT_EQ(movie.screens[0].indices, first);
    EXPECT_EQ(movie.screens[1].indices, second);
    EXPECT_EQ(movie.screens[2].indices, third);
    // From each start to the next: 250 - 0, 1000 - 250 and 3000 - 1000 ms.
    EXPECT_EQ(movie.screens[0].delayCs, 25);
    EXPECT_EQ(movie.screens[1].delayCs, 75);
    EXPECT_EQ(movie.screens[2].delayCs, 200);
}

TEST(Movie, EachFrameStoresOnlyTheRectangleThatChanged)
{
    const Picture first = Filled(0);
    // Two changes far apart: the rectangle spans both.
    const Picture second = WithRectangle(WithRectangle(first, 5, 7, 1, 1, 3), 14, 9, 2, 3, 4);
    const Picture third = WithRectangle(second, 100, 100, 1, 1, 5);
    const DecodedGif movie = Record({{first, 0}, {second, 100}, {third, 200}}, 300);
    ASSERT_EQ(movie.rectangleAreas.size(), 3u);
    EXPECT_EQ(movie.rectangleAreas[0], kVisibleFrameBytes);
    // Columns 5 to 15 and rows 7 to 11 hold both changes: 11 * 5 = 55 pixels.
    EXPECT_EQ(movie.rectangleAreas[1], (16 - 5) * (12 - 7));
    EXPECT_EQ(movie.rectangleAreas[2], 1);
    EXPECT_EQ(movie.screens[2].indices, third);
}

TEST(Movie, RepeatsLengthenAFrameAndCloseFramesReplaceIt)
{
    const Picture black = Filled(0);
    const Picture blue = Filled(1);
    const Picture green = Filled(2);
    // Black, black again, blue; green only 10 ms after blue takes its place.
    const DecodedGif movie = Record({{black, 0}, {black, 100}, {blue, 500}, {green, 510}}, 1500);
    ASSERT_EQ(movie.screens.size(), 2u);
    EXPECT_EQ(movie.screens[0].indices, black);
    EXPECT_EQ(movie.screens[0].delayCs, 50);
    EXPECT_EQ(movie.screens[1].indices, green);
    // Green takes over blue's start as well: 1500 - 500 ms gives 100, where a start at 510 would
    // give 99.
    EXPECT_EQ(movie.screens[1].delayCs, 100);
}

TEST(Movie, TimesRoundToHundredthsWithoutDrifting)
{
    std::vector<TimedPicture> frames;
    // Each frame has its own colour, so none counts as a repeat. Rounding every 33 ms alone to 3
    // hundredths would add up to 90 rather than 99.
    for (int frame = 0; frame < 30; ++frame)
        frames.push_back({Filled(static_cast<uint8_t>(frame)), static_cast<uint64_t>(frame) * 33});
    const DecodedGif movie = Record(frames, 30 * 33);
    ASSERT_EQ(movie.screens.size(), 30u);
    const int total = std::accumulate(movie.screens.begin(), movie.screens.end(), 0,
                                      [](int sum, const DecodedScreen& screen) { return sum + screen.delayCs; });
    EXPECT_EQ(total, 99);  // 990 ms
}

TEST(Movie, AStillLongerThanTheFormatsLongestDelayIsShownAgain)
{
    // 700 seconds are 70,000 hundredths, more than the 65,535 that a GIF's 16-bit delay can hold.
    // Only the sum is checked, not where the time is split.
    const DecodedGif movie = Record({{Filled(3), 0}}, 700'000);
    ASSERT_EQ(movie.screens.size(), 2u);
    EXPECT_EQ(movie.screens[0].delayCs + movie.screens[1].delayCs, 70'000);
    EXPECT_EQ(movie.screens[1].indices, Filled(3));
}

TEST(Movie, TheLastFrameLastsAtLeastTheShortestTime)
{
    // The movie ends at the very moment its only frame starts, which would leave a delay of zero.
    const DecodedGif movie = Record({{Filled(3), 1000}}, 1000);
    ASSERT_EQ(movie.screens.size(), 1u);
    EXPECT_EQ(movie.screens[0].delayCs, static_cast<int>(kShortestFrameMs / 10));
}

// A movie begun again over one that was never finished, as a viewer's second recording does.
TEST(Movie, AnUnfinishedMovieCanBeDroppedAndAnotherBegun)
{
    Movie movie = StartMovie(kDefaultPalette);
    AddMovieFrame(movie, Filled(1), 0);
    AddMovieFrame(movie, Filled(2), 100);
    movie = StartMovie(kDefaultPalette);
    AddMovieFrame(movie, Filled(3), 0);
    auto bytes = FinishMovie(movie, 100);
    ASSERT_TRUE(bytes);
    std::string error;
    auto decoded = DecodeGif(*bytes, error);
    ASSERT_TRUE(decoded) << error;
    // One screen, the third colour: nothing of the two frames added before the restart may come
    // through.
    ASSERT_EQ(decoded->screens.size(), 1u);
    EXPECT_EQ(decoded->screens[0].indices, Filled(3));
}

// A machine in graphics mode whose picture is one colour.
std::unique_ptr<Machine> Showing(uint8_t colour)
{
    auto machine = std::make_unique<Machine>();
    SetVideoMode(*machine, kGraphicsMode);
    for (int address = 0; address < kVisibleFrameBytes; ++address)
        machine->graphics.bytes[address].store(colour);
    return machine;
}

TEST(Movie, AtAPeriodPaceAFrameComesAtTheFirstLookAfterEachInterval)
{
    // The interval stays at its default here, and the times expected below depend on it.
    IntervalMovie movie{.sink = GifSink(kDefaultPalette)};
    auto machine = Showing(1);
    // Looks every 30 ms: frames at 0, 120 (the first look at or after 100), 210, and where the picture
    // ends, at 250.
    for (uint64_t at = 0; at < 250; at += 30) {
        // Numbers the looks, so byte 0 of a decoded screen tells which look it came from: 120 / 30
        // = 4.
        machine->graphics.bytes[0].store(static_cast<uint8_t>(at / 30));
        FilmAtInterval(movie, *machine, at);
    }
    // Changed after the last look at 240 ms, so only a frame taken at the picture's end can show
    // it.
    machine->graphics.bytes[1].store(99);
    FilmPictureEnd(movie, *machine, 250);
    auto bytes = FinishIntervalMovie(movie);
    ASSERT_TRUE(bytes);
    std::string error;
    auto decoded = DecodeGif(*bytes, error);
    ASSERT_TRUE(decoded) << error;
    std::vector<int> delays;
    for (const auto& screen : decoded->screens)
        delays.push_back(screen.delayCs);
    // 120 - 0, 210 - 120 and 250 - 210 ms; no end time is passed in, so the last frame is held for
    // the fixed time.
    EXPECT_EQ(delays, (std::vector<int>{12, 9, 4, static_cast<int>(kLastFrameMs / 10)}));
    EXPECT_EQ(decoded->screens[1].indices[0], 4);  // as the look at 120 ms saw it
    EXPECT_EQ(decoded->screens.back().indices[1], 99);
}

TEST(Movie, AtAPeriodPaceTheTextScreenIsNotFilmed)
{
    IntervalMovie movie{.sink = GifSink(kDefaultPalette)};
    Machine machine;
    FilmAtInterval(movie, machine, 0);
    FilmPictureEnd(movie, machine, 50);
    // Neither call took a frame, so finishing yields no bytes.
    EXPECT_FALSE(FinishIntervalMovie(movie));
}

TEST(Movie, WithoutFramesThereIsNoMovie)
{
    Movie movie = StartMovie(kDefaultPalette);
    // An end time alone makes no frame: the result is empty, not a GIF without pictures.
    EXPECT_FALSE(FinishMovie(movie, 100));
}

}  // namespace
