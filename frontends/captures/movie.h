#pragma once

// The drawing as an animated GIF: 320 by 200 frames in the default palette, which GIF holds without
// loss. Each frame stores only the rectangle that changed since the frame before and stays on the
// screen until the next one, for as long as the moments the caller gives for them say. The movie
// loops.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

struct GifFileType;  // giflib's encoder

struct GifEncoderCloser {
    void operator()(GifFileType* gif) const;
};

// The formats a movie is written in, by its file name's ending; the first is the one the viewers and
// the page write. The one list of them: the usage, the viewers' file names, the page's download and the
// docs check read it.
struct MovieFormat {
    std::string_view extension;
    std::string_view mediaType;
};
inline constexpr MovieFormat kMovieFormats[] = {{".gif", "image/gif"}};
inline constexpr std::string_view kMovieExtension = kMovieFormats[0].extension;

// GIF counts time in hundredths of a second, and browsers slow down frames shorter than two.
inline constexpr uint64_t kShortestFrameMs = 20;

struct Movie {
    std::unique_ptr<std::vector<uint8_t>> bytes;  // the file so far; where the encoder writes
    std::unique_ptr<GifFileType, GifEncoderCloser> gif;
    std::vector<uint8_t> shown;    // what the frames written so far leave on the screen
    std::vector<uint8_t> pending;  // the newest frame, written once the next one says how long it stays
    uint64_t pendingAtMs = 0;
    bool hasPending = false;
    int framesWritten = 0;
    std::optional<std::string> failure;  // the encoder's, once it has failed
};

Movie StartMovie();

// The screen's 320 by 200 visible bytes at a moment (milliseconds from any start, never going back).
// A frame equal to the one before only makes that one last longer; a frame less than
// kShortestFrameMs after the one before takes its place.
void AddMovieFrame(Movie& movie, std::span<const uint8_t> picture, uint64_t atMs);
void AddMovieFrame(Movie& movie, const FrameBuffer& frame, uint64_t atMs);

// The whole GIF, the last frame lasting until endMs (at least kShortestFrameMs); nothing when no frame
// was added or the encoder failed (movie.failure says why).
std::optional<std::vector<uint8_t>> FinishMovie(Movie& movie, uint64_t endMs);

// The visible bytes of the graphics window.
std::vector<uint8_t> VisiblePicture(const FrameBuffer& frame);

// A session's movie at the fast pace: a frame before each picture's first block, after each pass and
// where a key stopped the picture, kPassFrameMs apart, the last one held kLastFrameMs. Only the
// graphics mode's pictures are filmed, and a picture like the one before adds nothing.
inline constexpr uint64_t kPassFrameMs = 500;
inline constexpr uint64_t kLastFrameMs = 3000;

struct PassMovie {
    Movie movie = StartMovie();
    std::vector<uint8_t> last;
    uint64_t nextAtMs = 0;
};

void AddPassFrame(PassMovie& movie, const Machine& machine);
std::optional<std::vector<uint8_t>> FinishPassMovie(PassMovie& movie);

// A session's movie at a period machine's pace: a frame at the first look after each interval of the
// machine's clock, and one where a picture ends, each at the clock's moment; the last held
// kLastFrameMs. As with PassMovie, only pictures, and a picture like the one before adds nothing.
inline constexpr uint64_t kMovieIntervalMs = 100;

struct IntervalMovie {
    Movie movie = StartMovie();
    uint64_t intervalMs = kMovieIntervalMs;
    uint64_t nextAtMs = 0;
    uint64_t lastAtMs = 0;
};

// At a key poll, the machine's clock at nowMs.
void FilmAtInterval(IntervalMovie& movie, const Machine& machine, uint64_t nowMs);
// Where a picture was finished or stopped.
void FilmPictureEnd(IntervalMovie& movie, const Machine& machine, uint64_t nowMs);
std::optional<std::vector<uint8_t>> FinishIntervalMovie(IntervalMovie& movie);

// The movie of a scripted session, filmed as the pace the machine has at its start says: pass by pass
// at the fast pace, at intervals of the machine's clock at a period one.
inline constexpr uint64_t kLongestMovieIntervalMs = 600'000;

struct SessionMovie {
    std::optional<PassMovie> passes;
    std::optional<IntervalMovie> timed;
};

// A number of milliseconds from kShortestFrameMs to kLongestMovieIntervalMs; nothing for anything else.
std::optional<uint64_t> MovieIntervalNamed(std::string_view text);

SessionMovie StartSessionMovie(const Machine& machine, uint64_t intervalMs);
void FilmPass(SessionMovie& movie, const Machine& machine);        // a pass has been drawn
void FilmPoll(SessionMovie& movie, const Machine& machine);        // the program tests for a key
void FilmPictureEnd(SessionMovie& movie, const Machine& machine);  // a picture was finished or stopped
// The GIF; nothing, and why in failure, when there is none.
std::optional<std::vector<uint8_t>> FinishSessionMovie(SessionMovie& movie, std::optional<std::string>& failure);
