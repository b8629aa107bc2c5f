/*
 * Encodes 320 by 200 pictures into a looping GIF in memory through giflib, one frame behind its
 * input. StartMovie opens the encoder on the movie's own byte vector and writes the header.
 * AddMovieFrame holds the newest picture as pending and writes it only when a later one tells how
 * long it stayed; FinishMovie writes the last and hands the bytes over. The first error is kept in
 * movie.failure, after which new frames are ignored and finishing gives nothing. GifSink puts
 * these calls behind a FrameSink whose functions share one Movie.
 */
#include "frontends/captures/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int kLongestDelayCs = 65535;  // the format's field is 16 bits

// A movie dropped unfinished has no bytes to go to (they may be gone already).
int AppendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    if (gif->UserData != nullptr) {
        auto& bytes = *static_cast<std::vector<uint8_t>*>(gif->UserData);
        bytes.insert(bytes.end(), data, data + length);
    }
    // giflib takes a count other than length as a failed write, so dropped bytes are reported as
    // written too.
    return length;
}

// To the nearest hundredth: 14 ms gives 1, 15 ms gives 2. Moments are rounded, not durations, so
// the errors do not add up: frames at 0, 33, 66 and 99 ms start at 0, 3, 7 and 10.
uint64_t Centiseconds(uint64_t milliseconds) { return (milliseconds + 5) / 10; }

bool Fail(Movie& movie, int error)
{
    // Later errors may only follow from the first, so the first reason stays.
    if (!movie.failure)
        movie.failure = std::string{"GIF encoder: "} + GifErrorString(error);
    return false;
}

bool Check(Movie& movie, int result) { return result == GIF_OK || Fail(movie, movie.gif->Error); }

// The palette as the file's one colour table, and the extension that makes the movie loop.
bool WriteHeader(Movie& movie, const Palette& palette)
{
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    if (map == nullptr)
        return Fail(movie, E_GIF_ERR_NOT_ENOUGH_MEM);
    for (int index = 0; index < 256; ++index)
        map->Colors[index] = {palette[index].red, palette[index].green, palette[index].blue};
    // This must come before the screen descriptor, which writes the version into the file; the
    // extensions below need the newer one.
    EGifSetGifVersion(movie.gif.get(), true);
    const bool written = Check(movie, EGifPutScreenDesc(movie.gif.get(), kScreenWidth, kScreenHeight, 8, 0, map));
    // giflib keeps its own copy of the map, so this one is freed whether or not the write
    // succeeded.
    GifFreeMapObject(map);
    static const char kLoopApplication[] = "NETSCAPE2.0";
    static const GifByteType kLoopForEver[] = {1, 0, 0};
    return written && Check(movie, EGifPutExtensionLeader(movie.gif.get(), APPLICATION_EXT_FUNC_CODE)) &&
        Check(movie, EGifPutExtensionBlock(movie.gif.get(), 11, kLoopApplication)) &&
        Check(movie, EGifPutExtensionBlock(movie.gif.get(), 3, kLoopForEver)) &&
        Check(movie, EGifPutExtensionTrailer(movie.gif.get()));
}

struct Rectangle {
    int left;
    int top;
    int width;
    int height;
};

// The smallest rectangle holding every pixel where the two pictures differ; one pixel when none does.
Rectangle ChangedRectangle(std::span<const uint8_t> before, std::span<const uint8_t> after)
{
    // The edges start inside out, so the first row with a difference sets all four, and right
    // stays -1 when no row has one.
    int left = kScreenWidth;
    int right = -1;
    int top = kScreenHeight;
    int bottom = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
        const auto row = static_cast<size_t>(y) * kScreenWidth;
        const auto* first = std::mismatch(&before[row], &before[row] + kScreenWidth, &after[row]).first;
        if (first == &before[row] + kScreenWidth)
            continue;
        int last = kScreenWidth - 1;
        // This needs no bound: the row is known to hold a difference, so the search stops there at
        // the latest.
        while (before[row + last] == after[row + last])
            --last;
        left = std::min(left, static_cast<int>(first - &before[row]));
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // A frame still needs an image to carry its delay. This happens when a quick change is undone:
    // A is written, B becomes pending, and A takes B's place.
    if (right < 0)
        return {0, 0, 1, 1};
    // Both edges are inside the rectangle, hence the 1: differences at (10, 5) and (20, 8) give
    // left 10, top 5, width 11, height 4.
    return {left, top, right - left + 1, bottom - top + 1};
}

// One image: the rectangle of the picture, shown for delayCs hundredths and then left in place.
bool WriteImage(Movie& movie, std::span<const uint8_t> picture, Rectangle area, int delayCs)
{
    // Leaving each image in place is what lets the next one store only its changed rectangle.
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delayCs, NO_TRANSPARENT_COLOR};
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    if (!Check(movie, EGifPutExtension(movie.gif.get(), GRAPHICS_EXT_FUNC_CODE, extension.size(), extension.data())) ||
        !Check(movie, EGifPutImageDesc(movie.gif.get(), area.left, area.top, area.width, area.height, false, nullptr)))
        return false;
    // EGifPutLine wants a line it may change, so each row is copied out of the read-only picture.
    std::vector<GifPixelType> line(static_cast<size_t>(area.width));
    for (int y = area.top; y < area.top + area.height; ++y) {
        const auto* start = &picture[static_cast<size_t>(y) * kScreenWidth + area.left];
        std::copy(start, start + area.width, line.begin());
        if (!Check(movie, EGifPutLine(movie.gif.get(), line.data(), area.width)))
            return false;
    }
    ++movie.framesWritten;
    return true;
}

// The pending frame, for as long as it lasts (the shortest, for a time before it); a delay past the
// format's longest is the same picture again.
bool WritePending(Movie& movie, uint64_t untilMs)
{
    // A frame pending since 100 ms and ended at 250 ms runs from 10 to 25 and gets a delay of 15.
    const uint64_t from = Centiseconds(movie.pendingAtMs);
    const uint64_t until = std::max(Centiseconds(untilMs), from);
    const uint64_t delay = std::max(until - from, kShortestFrameMs / 10);
    Rectangle area = movie.framesWritten == 0 ? Rectangle{0, 0, kScreenWidth, kScreenHeight}
                                              : ChangedRectangle(movie.shown, movie.pending);
    for (uint64_t left = delay; left > 0;) {
        const int part = static_cast<int>(std::min<uint64_t>(left, kLongestDelayCs));
        if (!WriteImage(movie, movie.pending, area, part))
            return false;
        // The first image has already put the picture up, so the rest of a long delay needs one
        // pixel only: 70,000 hundredths become 65,535 with the full area and 4,465 with this.
        area = {area.left, area.top, 1, 1};
        left -= static_cast<uint64_t>(part);
    }
    // The next rectangle is measured against what the file shows, so this changes only once the
    // frame is written.
    movie.shown = movie.pending;
    return true;
}

}  // namespace

void GifEncoderCloser::operator()(GifFileType* gif) const
{
    // Closing still writes the file's end through AppendBytes, so the vector is detached first.
    gif->UserData = nullptr;
    EGifCloseFile(gif, nullptr);
}

Movie StartMovie(const Palette& palette)
{
    Movie movie;
    // giflib keeps the vector's address, which has to hold while the Movie itself is moved, as
    // GifSink does.
    movie.bytes = std::make_unique<std::vector<uint8_t>>();
    int error = 0;
    movie.gif.reset(EGifOpen(movie.bytes.get(), &AppendBytes, &error));
    if (!movie.gif)
        Fail(movie, error);
    else
        WriteHeader(movie, palette);
    movie.shown.assign(kVisibleFrameBytes, 0);
    return movie;
}

void AddMovieFrame(Movie& movie, std::span<const uint8_t> picture, uint64_t atMs)
{
    if (movie.failure)
        return;
    if (movie.hasPending) {
        // The start time stays as it was, so the pending frame's delay grows to cover the repeat.
        if (std::equal(picture.begin(), picture.end(), movie.pending.begin(), movie.pending.end()))
            return;
        // The replacement keeps the old start time, so a run of quick frames cannot put off
        // writing for ever. With a frame pending since 100 ms, one at 114 ms takes its place,
        // while one at 115 ms rounds to 12 and starts a new frame.
        if (Centiseconds(atMs) < Centiseconds(movie.pendingAtMs) + kShortestFrameMs / 10) {
            movie.pending.assign(picture.begin(), picture.end());
            return;
        }
        if (!WritePending(movie, atMs))
            return;
    }
    movie.pending.assign(picture.begin(), picture.end());
    movie.pendingAtMs = atMs;
    movie.hasPending = true;
}

std::optional<std::vector<uint8_t>> FinishMovie(Movie& movie, uint64_t endMs)
{
    if (movie.failure || !movie.hasPending || !WritePending(movie, std::max(endMs, movie.pendingAtMs)))
        return std::nullopt;
    movie.hasPending = false;
    int error = 0;
    // EGifCloseFile writes the file's end into bytes and frees the encoder, so ownership is given
    // up first; otherwise the closer would free it again.
    if (EGifCloseFile(movie.gif.release(), &error) != GIF_OK) {
        Fail(movie, error);
        return std::nullopt;
    }
    return std::move(*movie.bytes);
}

FrameSink GifSink(const Palette& palette)
{
    // A std::function must be copyable and a Movie is not, so the three share it by pointer;
    // copies of the sink feed the same movie.
    auto movie = std::make_shared<Movie>(StartMovie(palette));
    return {.add = [movie](std::span<const uint8_t> picture, uint64_t atMs) { AddMovieFrame(*movie, picture, atMs); },
            .finish = [movie](uint64_t endMs) { return FinishMovie(*movie, endMs); },
            .failure = [movie] { return movie->failure; }};
}
