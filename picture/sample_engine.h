#pragma once

// The samples of a picture counted ahead of the renderer, each distinct one once. Worker threads
// count the samples in the order the renderer's walk first needs them; the renderer still walks the
// blocks in order, asks the keyboard before each, and takes its two samples from here, counting a
// sample itself when no worker has it yet. A waiting key stops the workers too. Counts are kept
// across pictures, keyed by what a count depends on: the view's two widths, the limit, and the cut
// offsets (x - panX, y - panY), with the row offset taken without its sign, since a row and its
// mirror image across the real axis count alike. So later passes, pans, Home and a zoom back to an
// earlier scale reuse what was counted.
//
// Everything is allocated when the engine starts, once per run. The cache has kCacheEntries entries
// of 8 bytes (4 MiB) and names up to kCacheScales scales (widths and limit); it is emptied at the start
// of a picture once more than half of its entries are in use or a new scale finds no free name, so a
// picture (at most 64,200 new entries) never finds it full.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/escape_fast.h"
#include "core/view.h"
#include "platform/platform.h"

// Sample columns run from -160 to 160: a block's second sample may lie one past the right edge.
inline constexpr int kSampleColumns = kScreenWidth + 1;
inline constexpr int kSampleRows = kScreenHeight;
inline constexpr int kSampleCount = kSampleColumns * kSampleRows;
inline constexpr int kCacheEntryBits = 19;
inline constexpr int kCacheEntries = 1 << kCacheEntryBits;
inline constexpr int kCacheScales = 63;

struct CountScale {
    Extended widthX;
    Extended widthY;
    int16_t iterationLimit;
};

// Entries: bit 63 set when used, the scale's name in bits 48 to 53, the column offset in 32 to 47, the
// row offset without sign in 16 to 31, the colour index (or kEscapeOverflow) in 0 to 15.
struct CountCache {
    std::vector<std::atomic<uint64_t>> entries;
    std::atomic<int32_t> used{0};
    CountScale scales[kCacheScales]{};
    int scaleCount = 0;
};

// The picture being drawn: its constants per column and row, and the count of every sample (or that
// it is unknown or being counted).
struct PictureSamples {
    int16_t iterationLimit = 1;
    uint64_t scale = 0;
    int16_t columnOffset[kSampleColumns]{};
    int16_t rowOffset[kSampleRows]{};  // without sign: the mirror row's offset
    int16_t mirrorRow[kSampleRows]{};  // the screen row with the negated offset, or -1
    Extended cRe[kSampleColumns]{};
    Extended cIm[kSampleRows]{};
    std::vector<std::atomic<int32_t>> counts;  // by column * kSampleRows + row
};

struct SampleEngine {
    std::vector<int32_t> order;  // every sample once, in the order the renderer first takes it
    CountCache cache;
    PictureSamples picture;
    std::atomic<int32_t> next{0};     // the first sample of the order no one has taken yet
    std::atomic<bool> stop{false};    // a key is waiting or the picture is over
    std::atomic<int64_t> counted{0};  // samples whose iteration began (not found in the cache), over the run

    std::mutex lock;
    std::condition_variable wake;  // a picture starts, or the engine ends
    std::condition_variable idle;  // the last busy worker has stopped
    uint64_t generation = 0;       // pictures started
    int busy = 0;                  // workers at work on the current picture
    bool ending = false;
    std::vector<std::thread> workers;

    SampleEngine() = default;
    SampleEngine(const SampleEngine&) = delete;
    SampleEngine& operator=(const SampleEngine&) = delete;
    ~SampleEngine();  // stops and joins the workers
};

// The threads that count samples, the renderer's own included: MANDEL48_THREADS when it is set to a
// number from 1 to 256, else one per core. This is the host's setting, not the program's: it is read
// from the host's environment, not the emulated machine's.
int SampleThreadCount();

// Allocates everything and starts threads - 1 workers; with 1 the renderer counts every sample itself.
void StartSampleEngine(SampleEngine& engine, int threads);

// The progressive renderer with its samples from the engine: the same bytes as RenderPicture. A
// sample whose iteration overflowed ends the program with run-time error 205 when the walk reaches it.
void RenderPicture(Platform& platform, SampleEngine& engine, const ViewState& view, int16_t iterationLimit);

// The pieces of RenderPicture, for tests and benchmarks: a picture's start (the workers begin), the
// renderer's take of one sample, and the picture's end (returns once every worker has stopped).
void BeginPicture(SampleEngine& engine, const ViewState& view, int16_t iterationLimit);
int16_t TakeSample(SampleEngine& engine, int16_t x, int16_t y);
void EndPicture(SampleEngine& engine);
