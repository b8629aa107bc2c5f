#pragma once

// The GIF encoder, one sink of movie frames: 320 by 200 frames in the palette it is given (256
// colours, which GIF holds without loss). Each frame stores only the rectangle that changed since the frame before and
// stays on the screen until the next one, for as long as the moments the caller gives for them say. The movie loops.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontends/captures/frame_sink.h"
#include "frontends/pc/monitor.h"
#include "machine/machine.h"

struct GifFileType;  // giflib's encoder

struct GifEncoderCloser {
    void operator()(GifFileType* gif) const;
};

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

Movie StartMovie(const Palette& palette);

// The screen's 320 by 200 visible bytes at a moment (milliseconds from any start, never going back).
// A frame equal to the one before only makes that one last longer; a frame less than
// kShortestFrameMs after the one before takes its place.
void AddMovieFrame(Movie& movie, std::span<const uint8_t> picture, uint64_t atMs);

// The whole GIF, the last frame lasting until endMs (at least kShortestFrameMs); nothing when no frame
// was added or the encoder failed (movie.failure says why).
std::optional<std::vector<uint8_t>> FinishMovie(Movie& movie, uint64_t endMs);

// A new GIF as a frame sink.
FrameSink GifSink(const Palette& palette);
