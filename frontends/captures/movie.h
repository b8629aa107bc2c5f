#pragma once

// When a movie takes its frames: the rules for a session filmed pass by pass or at intervals of the
// machine's clock, apart from the format the frames go into (a FrameSink; the GIF encoder is the one
// the programs write, gif_movie.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/captures/frame_sink.h"
#include "frontends/captures/gif_movie.h"
#include "machine/machine.h"

// The formats a movie is written in, by its file name's ending; the first is the one the viewers and
// the page write. The one list of them: the usage, the viewers' file names, the page's download and the
// docs check read it, and every movie starts its encoder from its row.
struct MovieFormat {
    std::string_view extension;
    std::string_view mediaType;
    FrameSink (*startSink)(const Palette& palette);
};
inline constexpr MovieFormat kMovieFormats[] = {{".gif", "image/gif", &GifSink}};
inline constexpr std::string_view kMovieExtension = kMovieFormats[0].extension;

// The format whose ending the file name has; the first for any other name.
const MovieFormat& MovieFormatOf(std::string_view path);

// The visible bytes of the graphics window.
std::vector<uint8_t> VisiblePicture(const FrameBuffer& frame);

// A session's movie at the fast pace: a frame before each picture's first block, after each pass and
// where a key stopped the picture, kPassFrameMs apart, the last one held kLastFrameMs. Only the
// graphics mode's pictures are filmed, and a picture like the one before adds nothing.
inline constexpr uint64_t kPassFrameMs = 500;
inline constexpr uint64_t kLastFrameMs = 3000;

struct PassMovie {
    FrameSink sink;
    std::vector<uint8_t> last{};
    uint64_t nextAtMs = 0;
};

void AddPassFrame(PassMovie& movie, const Machine& machine);
std::optional<std::vector<uint8_t>> FinishPassMovie(PassMovie& movie);

// A session's movie at a period machine's pace: a frame at the first look after each interval of the
// machine's clock, and one where a picture ends, each at the clock's moment; the last held
// kLastFrameMs. As with PassMovie, only pictures, and a picture like the one before adds nothing.
inline constexpr uint64_t kMovieIntervalMs = 100;

struct IntervalMovie {
    FrameSink sink;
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

SessionMovie StartSessionMovie(const Machine& machine, uint64_t intervalMs, FrameSink sink);
void FilmPass(SessionMovie& movie, const Machine& machine);        // a pass has been drawn
void FilmPoll(SessionMovie& movie, const Machine& machine);        // the program tests for a key
void FilmPictureEnd(SessionMovie& movie, const Machine& machine);  // a picture was finished or stopped
// The file; nothing, and why in failure, when there is none.
std::optional<std::vector<uint8_t>> FinishSessionMovie(SessionMovie& movie, std::optional<std::string>& failure);
