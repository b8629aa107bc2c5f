/*
 * Decides which screen pictures go to a FrameSink and at what moments. StartSessionMovie picks one
 * of two ways by the machine's pace: pass by pass, with invented moments a fixed step apart, or
 * timed by the machine's clock. The session's Film functions then act on whichever exists, so a
 * caller can report passes, polls and picture ends without knowing the way. Finishing holds the
 * last frame for kLastFrameMs.
 */
#include "frontends/captures/movie.h"

#include <charconv>
#include <utility>

const MovieFormat& MovieFormatOf(std::string_view path)
{
    for (const MovieFormat& format : kMovieFormats)
        if (path.ends_with(format.extension))
            return format;
    return kMovieFormats[0];
}

std::vector<uint8_t> VisiblePicture(const FrameBuffer& frame)
{
    std::vector<uint8_t> picture(kVisibleFrameBytes);
    // Each byte is atomic by itself, not the picture as a whole, so a copy taken during drawing
    // can mix old and new pixels.
    for (int address = 0; address < kVisibleFrameBytes; ++address)
        picture[address] = frame.bytes[address].load(std::memory_order_relaxed);
    return picture;
}

void AddPassFrame(PassMovie& movie, const Machine& machine)
{
    if (!InGraphicsMode(machine))
        return;
    std::vector<uint8_t> picture = VisiblePicture(machine.graphics);
    // A repeat takes no time step either: passes A, A, B put A at 0 and B at 500 ms. The first
    // picture never matches, as last starts empty.
    if (picture == movie.last)
        return;
    movie.sink.add(picture, movie.nextAtMs);
    movie.nextAtMs += kPassFrameMs;
    movie.last = std::move(picture);
}

std::optional<std::vector<uint8_t>> FinishPassMovie(PassMovie& movie)
{
    // nextAtMs is one step past the last frame: three frames at 0, 500 and 1000 leave 1500, so the
    // movie ends at 4000. With no frame the subtraction would wrap below zero.
    const uint64_t lastAt = movie.nextAtMs > 0 ? movie.nextAtMs - kPassFrameMs : 0;
    return movie.sink.finish(lastAt + kLastFrameMs);
}

void FilmPictureEnd(IntervalMovie& movie, const Machine& machine, uint64_t nowMs)
{
    if (!InGraphicsMode(machine))
        return;
    movie.sink.add(VisiblePicture(machine.graphics), nowMs);
    movie.lastAtMs = nowMs;
    // The next multiple of the interval after now, so late looks do not shift the grid: at 100 ms
    // intervals, 250 gives 300 and 300 gives 400.
    movie.nextAtMs = (nowMs / movie.intervalMs + 1) * movie.intervalMs;
}

void FilmAtInterval(IntervalMovie& movie, const Machine& machine, uint64_t nowMs)
{
    // In text mode nextAtMs does not move, so the first look after graphics mode returns is filmed
    // at once if that time has passed.
    if (nowMs >= movie.nextAtMs)
        FilmPictureEnd(movie, machine, nowMs);
}

std::optional<std::vector<uint8_t>> FinishIntervalMovie(IntervalMovie& movie)
{
    return movie.sink.finish(movie.lastAtMs + kLastFrameMs);
}

std::optional<uint64_t> MovieIntervalNamed(std::string_view text)
{
    uint64_t milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    // Parsing stops at the first character that is no digit, so the end is compared too: "100ms"
    // is refused, as are an empty text and a number too large for 64 bits.
    if (error != std::errc{} || end != text.data() + text.size() || milliseconds < kShortestFrameMs ||
        milliseconds > kLongestMovieIntervalMs)
        return std::nullopt;
    return milliseconds;
}

namespace {

uint64_t ClockMilliseconds(const Machine& machine)
{
    return static_cast<uint64_t>(ClockPicoseconds(machine) / kPicosecondsPerMillisecond);
}

}  // namespace

SessionMovie StartSessionMovie(const Machine& machine, uint64_t intervalMs, FrameSink sink)
{
    SessionMovie movie;
    // The way is chosen once; a later change of pace does not switch it.
    if (CurrentPace(machine) == PaceCosts{})
        movie.passes.emplace(PassMovie{.sink = std::move(sink)});
    else
        movie.timed.emplace(IntervalMovie{.sink = std::move(sink), .intervalMs = intervalMs});
    return movie;
}

void FilmPass(SessionMovie& movie, const Machine& machine)
{
    if (movie.passes)
        AddPassFrame(*movie.passes, machine);
}

void FilmPoll(SessionMovie& movie, const Machine& machine)
{
    if (movie.timed)
        FilmAtInterval(*movie.timed, machine, ClockMilliseconds(machine));
}

void FilmPictureEnd(SessionMovie& movie, const Machine& machine)
{
    // The end counts as one more pass; if the last pass already showed this picture, it is dropped
    // as a repeat.
    FilmPass(movie, machine);
    if (movie.timed)
        FilmPictureEnd(*movie.timed, machine, ClockMilliseconds(machine));
}

std::optional<std::vector<uint8_t>> FinishSessionMovie(SessionMovie& movie, std::optional<std::string>& failure)
{
    // StartSessionMovie fills exactly one of the two, so without passes there is a timed movie to
    // read.
    const FrameSink& sink = movie.passes ? movie.passes->sink : movie.timed->sink;
    auto bytes = movie.passes ? FinishPassMovie(*movie.passes) : FinishIntervalMovie(*movie.timed);
    if (!bytes)
        failure = sink.failure().value_or("no picture was drawn");
    return bytes;
}
