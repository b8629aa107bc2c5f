// The movies of a session as mandel48-headless films them: the movie's rules (frontends/captures)
// at the moments the scripted keyboard finds in the drawing (frontends/scripts), the pair only a port
// puts together.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontends/captures/movie.h"
#include "frontends/scripts/scripted_keyboard.h"
#include "tests/support/gif_frames.h"
#include "tests/support/program_pictures.h"

namespace {

// The movie of a session, and what its window showed at each of the movie's moments, taken
// independently: before each picture, after each pass, and where the picture ended.
struct FilmedRun {
    DecodedGif movie;
    std::vector<Frame> windows;
};

FilmedRun Film(std::string_view script)
{
    ParsedScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error);
    FilmedRun run;
    PassMovie movie{.sink = GifSink(kDefaultPalette)};
    auto machine = std::make_unique<Machine>();
    auto film = [&](const Machine& shown) {
        AddPassFrame(movie, shown);
        Frame window = VisibleBytes(shown);
        if (InGraphicsMode(shown) && (run.windows.empty() || run.windows.back() != window))
            run.windows.push_back(std::move(window));
    };
    RunScripted(*machine, parsed.keys, {.threads = 4}, film, film);
    auto bytes = FinishPassMovie(movie);
    EXPECT_TRUE(bytes);
    std::string error;
    auto decoded = DecodeGif(bytes.value_or(std::vector<uint8_t>{}), error);
    EXPECT_TRUE(decoded) << error;
    run.movie = decoded.value_or(DecodedGif{});
    return run;
}

TEST(Movie, FramesAreTheWindowAtEachPassOfEachPicture)
{
    struct Session {
        const char* keys;
        size_t frames;  // each picture: the frame before its first block, one per pass
    };
    const Session sessions[] = {
        {"100{Enter}", 7},
        {"300{Enter}", 7},
        {"100{Enter}+", 14},
        {"100{Enter}{after 700}6", 4 + 7},  // stopped in the pass of 12 by a pan
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.keys);
        FilmedRun run = Film(session.keys);
        ASSERT_EQ(run.movie.screens.size(), session.frames);
        ASSERT_EQ(run.windows.size(), session.frames);
        for (size_t frame = 0; frame < session.frames; ++frame) {
            EXPECT_EQ(run.movie.screens[frame].indices, run.windows[frame]) << "frame " << frame;
            const uint64_t lasts = frame + 1 < session.frames ? kPassFrameMs : kLastFrameMs;
            EXPECT_EQ(run.movie.screens[frame].delayCs, static_cast<int>(lasts / 10)) << "frame " << frame;
        }
    }
}

TEST(Movie, TheFirstViewsFramesAreThePicturesStoppedAtTheEndsOfItsPasses)
{
    FilmedRun run = Film("100{Enter}");
    const auto polls = PassEndPolls();
    ASSERT_EQ(run.movie.screens.size(), polls.size() + 1);
    for (size_t pass = 0; pass < polls.size(); ++pass) {
        EXPECT_EQ(run.movie.screens[pass].indices,
                  PictureStoppedAfter(static_cast<int>(polls[pass] - 1), ViewState{}, 100))
            << "after " << polls[pass] - 1 << " blocks";
    }
    EXPECT_EQ(run.movie.screens.back().indices, CompletePicture(ViewState{}, 100));
}

// A session at a period pace filmed as mandel48-headless films it, with its timeline.
struct PacedRun {
    DecodedGif movie;
    std::vector<PictureTime> timeline;
    Frame stopped;  // the window where a key stopped a picture, if one did
};

PacedRun FilmAtPace(std::string_view script, std::string_view pace)
{
    ParsedScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error);
    PacedRun run;
    auto machine = std::make_unique<Machine>();
    SetPace(*machine, PaceNamed(pace).value());
    SessionMovie movie = StartSessionMovie(*machine, kMovieIntervalMs, GifSink(kDefaultPalette));
    RunScripted(
        *machine, parsed.keys, {.threads = 4},
        [&](const Machine& shown) {
            FilmPictureEnd(movie, shown);
            if (run.stopped.empty())
                run.stopped = VisibleBytes(shown);
        },
        [&](const Machine& shown) { FilmPass(movie, shown); }, &run.timeline,
        [&](const Machine& shown) { FilmPoll(movie, shown); });
    std::optional<std::string> failure;
    auto bytes = FinishSessionMovie(movie, failure);
    EXPECT_TRUE(bytes) << failure.value_or("");
    std::string error;
    auto decoded = DecodeGif(bytes.value_or(std::vector<uint8_t>{}), error);
    EXPECT_TRUE(decoded) << error;
    run.movie = decoded.value_or(DecodedGif{});
    return run;
}

uint64_t Centiseconds(int64_t picoseconds) { return (static_cast<uint64_t>(picoseconds / 1'000'000'000) + 5) / 10; }

// At a period pace the movie runs on the machine's clock: from the picture's start to its end, a frame
// every 100 ms (one that shows nothing new lengthens the one before), each the window a key typed at
// that moment ({at T}) would have stopped the picture at.
TEST(Movie, AtAPeriodPaceFramesAreTheWindowsOnTheTimeline)
{
    const PacedRun run = FilmAtPace("100{Enter}", "486");
    ASSERT_EQ(run.timeline.size(), 1u);
    const PictureTime& picture = run.timeline[0];
    const auto& screens = run.movie.screens;
    ASSERT_GT(screens.size(), 10u);
    EXPECT_EQ(screens.back().indices, CompletePicture(ViewState{}, 100));
    EXPECT_EQ(screens.back().delayCs, static_cast<int>(kLastFrameMs / 10));
    // Where each frame begins, in hundredths from the picture's start.
    std::vector<uint64_t> begins{0};
    for (size_t frame = 0; frame + 1 < screens.size(); ++frame)
        begins.push_back(begins.back() + static_cast<uint64_t>(screens[frame].delayCs));
    EXPECT_EQ(begins.back(), Centiseconds(picture.endPicoseconds) - Centiseconds(picture.startPicoseconds));

    const uint64_t startMs = static_cast<uint64_t>(picture.startPicoseconds / 1'000'000'000);
    const uint64_t endMs = static_cast<uint64_t>(picture.endPicoseconds / 1'000'000'000);
    for (uint64_t moment : {startMs + 150, (startMs + endMs) / 2, endMs - 250}) {
        const uint64_t boundary = moment / kMovieIntervalMs * kMovieIntervalMs;
        SCOPED_TRACE("at " + std::to_string(boundary) + " ms");
        const PacedRun stopped = FilmAtPace("100{Enter}{at " + std::to_string(boundary) + "}x", "486");
        const uint64_t at = (boundary + 5) / 10 - Centiseconds(picture.startPicoseconds);
        const size_t frame =
            static_cast<size_t>(std::upper_bound(begins.begin(), begins.end(), at) - begins.begin()) - 1;
        EXPECT_EQ(screens[frame].indices, stopped.stopped) << "frame " << frame;
    }
}

}  // namespace
