/*
 * Scales RGB images in two steps: each source pixel is repeated a whole number of times, then the
 * result is stretched linearly to the target, which confines blending to narrow edges when
 * enlarging. The repeated image is never stored; the sampler divides coordinates back to the
 * source. SharpScaledRows uses the same plan and taps to tell which target rows a change in the
 * source reaches, and SharpScaleRgbRows can then redo just those.
 */
#include "frontends/pc/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Where a target pixel's centre falls among the whole-scaled pixels: the one at or left of it and the
// weight of the next.
struct Tap {
    int first;
    float next;
};

// Maps pixel centres, hence the halves. From 640 to 800 the step is 0.8: target 1 falls at 0.7, so
// it takes 0.3 of pixel 0 and 0.7 of pixel 1. Target 0 would fall at -0.1 and is clamped to 0,
// which also lets the cast below round down.
std::vector<Tap> LinearTaps(int wholeSize, int targetSize)
{
    std::vector<Tap> taps(static_cast<size_t>(targetSize));
    const float step = static_cast<float>(wholeSize) / static_cast<float>(targetSize);
    for (int out = 0; out < targetSize; ++out) {
        const float centre =
            std::clamp((static_cast<float>(out) + 0.5F) * step - 0.5F, 0.0F, static_cast<float>(wholeSize - 1));
        const auto first = static_cast<int>(centre);
        taps[out] = {first, centre - static_cast<float>(first)};
    }
    return taps;
}

}  // namespace

SharpScale PlanSharpScale(Extent source, Extent target)
{
    // The whole factor is rounded down, so 320 to 800 repeats each pixel twice and leaves 640 to
    // 800 to the linear step. A target smaller than the source keeps factor 1. Source sizes must
    // not be zero.
    const int across = std::max(1, target.width / source.width);
    const int down = std::max(1, target.height / source.height);
    return {{source.width * across, source.height * down}, target};
}

void SharpScaleRgbRows(std::span<const uint8_t> source, Extent sourceSize, std::span<uint8_t> target, Extent targetSize,
                       Rows targetRows)
{
    const SharpScale plan = PlanSharpScale(sourceSize, targetSize);
    const std::vector<Tap> columns = LinearTaps(plan.whole.width, targetSize.width);
    const std::vector<Tap> rows = LinearTaps(plan.whole.height, targetSize.height);
    const int across = plan.whole.width / sourceSize.width;
    const int down = plan.whole.height / sourceSize.height;
    // A whole-scaled pixel is its source pixel: the nearest step needs no buffer of its own.
    auto sample = [&](int x, int y, int channel) {
        const auto index = (static_cast<size_t>(y / down) * sourceSize.width + x / across) * 3 + channel;
        return static_cast<float>(source[index]);
    };
    // Taps are computed for the full target height and rows are written at their full-image
    // position, so a partial pass gives the same pixels as a complete one. The target span must
    // therefore hold the whole image.
    for (int y = std::max(targetRows.first, 0); y < std::min(targetRows.end, targetSize.height); ++y) {
        const Tap row = rows[y];
        // At the last row the clamped tap has weight 0, so this limit only keeps the index inside
        // the source.
        const int below = std::min(row.first + 1, plan.whole.height - 1);
        for (int x = 0; x < targetSize.width; ++x) {
            const Tap column = columns[x];
            const int right = std::min(column.first + 1, plan.whole.width - 1);
            for (int channel = 0; channel < 3; ++channel) {
                const float top = sample(column.first, row.first, channel) * (1 - column.next) +
                    sample(right, row.first, channel) * column.next;
                const float bottom = sample(column.first, below, channel) * (1 - column.next) +
                    sample(right, below, channel) * column.next;
                const float value = top * (1 - row.next) + bottom * row.next;
                // The weights add up to one, so the blend stays within the range of its four
                // samples and fits a byte.
                target[(static_cast<size_t>(y) * targetSize.width + x) * 3 + channel] =
                    static_cast<uint8_t>(std::lround(value));
            }
        }
    }
}

void SharpScaleRgb(std::span<const uint8_t> source, Extent sourceSize, std::span<uint8_t> target, Extent targetSize)
{
    SharpScaleRgbRows(source, sourceSize, target, targetSize, {0, targetSize.height});
}

// With 200 rows scaled to 500, source row 10 becomes whole rows 20 and 21, and target rows 24 to
// 28 (end excluded) take from them; row 24 does so only through the row below its tap.
Rows SharpScaledRows(Extent sourceSize, Extent targetSize, Rows sourceRows)
{
    const SharpScale plan = PlanSharpScale(sourceSize, targetSize);
    const int down = plan.whole.height / sourceSize.height;
    const std::vector<Tap> rows = LinearTaps(plan.whole.height, targetSize.height);
    const auto takes = [&](int wholeRow) {
        const int sourceRow = wholeRow / down;
        return sourceRow >= sourceRows.first && sourceRow < sourceRows.end;
    };
    Rows touched{targetSize.height, 0};
    for (int y = 0; y < targetSize.height; ++y) {
        const Tap row = rows[y];
        const int below = std::min(row.first + 1, plan.whole.height - 1);
        // A weight of nothing takes nothing of the row below.
        if (takes(row.first) || (row.next > 0 && takes(below)))
            touched = {std::min(touched.first, y), y + 1};
    }
    // If no target row takes from the source rows, the starting range is still inside out and
    // becomes the empty one.
    return touched.first < touched.end ? touched : Rows{0, 0};
}
