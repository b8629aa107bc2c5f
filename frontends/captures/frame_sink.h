#pragma once

// Where a movie's frames go: an encoder of one format, behind three calls, so that the rules for when
// a frame is taken (movie.h) and the viewer's recording (captures.h) work with any format alike.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct FrameSink {
    // The screen's 320 by 200 visible bytes at a moment (milliseconds from any start, never going
    // back); each frame stays until the next one's moment.
    std::function<void(std::span<const uint8_t> picture, uint64_t atMs)> add;
    // The whole file, the last frame lasting until endMs; nothing when no frame was added or the
    // encoder failed.
    std::function<std::optional<std::vector<uint8_t>>(uint64_t endMs)> finish;
    // Why the encoder failed, once it has.
    std::function<std::optional<std::string>()> failure;
};
