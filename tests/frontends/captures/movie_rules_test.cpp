// The rules for when a movie takes its frames, against a sink that only writes down what it is
// handed: which pictures, at which moments, and when the movie ends.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/captures/movie.h"

namespace {

struct Taken {
    uint8_t firstByte;  // enough to tell this test's pictures apart
    uint64_t atMs;
    bool operator==(const Taken&) const = default;
};

void PrintTo(const Taken& taken, std::ostream* out)
{
    *out << "picture " << int{taken.firstByte} << " at " << taken.atMs << " ms";
}

struct Noted {
    std::vector<Taken> frames;
    std::optional<uint64_t> endMs;
    std::optional<std::string> failure;
};

FrameSink RecordingSink(const std::shared_ptr<Noted>& noted)
{
    return {.add =
                [noted](std::span<const uint8_t> picture, uint64_t atMs) {
                    noted->frames.push_back({picture[0], atMs});
                },
            .finish =
                [noted](uint64_t endMs) {
                    noted->endMs = endMs;
                    return noted->frames.empty() ? std::nullopt : std::optional{std::vector<uint8_t>{1, 2, 3}};
                },
            .failure = [noted] { return noted->failure; }};
}

std::unique_ptr<Machine> Showing(uint8_t colour)
{
    auto machine = std::make_unique<Machine>();
    SetVideoMode(*machine, kGraphicsMode);
    machine->graphics.bytes[0].store(colour);
    return machine;
}

TEST(MovieRules, PassByPassEachNewPictureIsAFrameHalfASecondOnAndTheLastIsHeld)
{
    auto noted = std::make_shared<Noted>();
    PassMovie movie{.sink = RecordingSink(noted)};
    Machine text;
    AddPassFrame(movie, text);  // the text screen is not filmed
    auto machine = Showing(1);
    AddPassFrame(movie, *machine);
    AddPassFrame(movie, *machine);  // like the one before: nothing
    machine->graphics.bytes[0].store(2);
    AddPassFrame(movie, *machine);
    machine->graphics.bytes[0].store(3);
    AddPassFrame(movie, *machine);
    EXPECT_TRUE(FinishPassMovie(movie));
    EXPECT_EQ(noted->frames, (std::vector<Taken>{{1, 0}, {2, kPassFrameMs}, {3, 2 * kPassFrameMs}}));
    EXPECT_EQ(noted->endMs, 2 * kPassFrameMs + kLastFrameMs);
}

TEST(MovieRules, AtIntervalsTheFirstLookAfterEachAndWhereThePictureEnds)
{
    auto noted = std::make_shared<Noted>();
    IntervalMovie movie{.sink = RecordingSink(noted), .intervalMs = 100};
    auto machine = Showing(0);
    for (uint64_t at = 0; at < 250; at += 30) {
        machine->graphics.bytes[0].store(static_cast<uint8_t>(at / 30));
        FilmAtInterval(movie, *machine, at);
    }
    FilmPictureEnd(movie, *machine, 250);
    FilmAtInterval(movie, *machine, 280);  // then at the next whole interval of the clock
    FilmAtInterval(movie, *machine, 300);
    EXPECT_TRUE(FinishIntervalMovie(movie));
    EXPECT_EQ(noted->frames, (std::vector<Taken>{{0, 0}, {4, 120}, {7, 210}, {8, 250}, {8, 300}}));
    EXPECT_EQ(noted->endMs, 300 + kLastFrameMs);
}

// The pace at the session's start chooses the rules; a movie without frames says why, the sink's
// reason first.
TEST(MovieRules, ASessionFilmsByThePaceItStartsAt)
{
    auto fast = std::make_shared<Noted>();
    auto machine = Showing(5);
    SessionMovie passes = StartSessionMovie(*machine, 100, RecordingSink(fast));
    EXPECT_TRUE(passes.passes && !passes.timed);
    FilmPoll(passes, *machine);  // only the intervals look at polls
    EXPECT_TRUE(fast->frames.empty());
    FilmPass(passes, *machine);
    std::optional<std::string> failure;
    EXPECT_TRUE(FinishSessionMovie(passes, failure));
    EXPECT_EQ(fast->frames, (std::vector<Taken>{{5, 0}}));

    auto paced = std::make_shared<Noted>();
    SetPace(*machine, PaceNamed("386").value());
    SessionMovie timed = StartSessionMovie(*machine, 100, RecordingSink(paced));
    EXPECT_TRUE(timed.timed && !timed.passes);
    EXPECT_FALSE(FinishSessionMovie(timed, failure));
    EXPECT_EQ(failure, "no picture was drawn");
    paced->failure = "the encoder's reason";
    EXPECT_FALSE(FinishSessionMovie(timed, failure));
    EXPECT_EQ(failure, "the encoder's reason");
}

// Each format's row starts its own encoder; a file name picks the row of its ending, any other name
// the first.
TEST(MovieRules, AFileNamesItsFormatByItsEnding)
{
    for (const MovieFormat& format : kMovieFormats) {
        EXPECT_EQ(&MovieFormatOf("out/first" + std::string{format.extension}), &format);
        EXPECT_TRUE(format.startSink(kDefaultPalette).add) << format.extension;
    }
    EXPECT_EQ(&MovieFormatOf("first.movie"), &kMovieFormats[0]);
}

}  // namespace
