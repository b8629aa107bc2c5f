#pragma once

// The samples of the picture being drawn, and how threads share them: a thread claims an unknown
// sample before it counts it, publishes its count (and its mirror row's), and the renderer waits for
// one named sample that another thread has claimed. Inside the engine only.
//
// A sample's state is its iterations (1 to the limit: the colour is their count mod 255, and the
// machine's clock is charged for each), kEscapeOverflow, kCounting (claimed) or kUnknown.
// A picture starts with what is known already: counts of the last picture at the same plane offsets
// (a pan shifts them across), then counts the cache has, so a thread later claims only samples that
// must be counted.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/view.h"
#include "engine/count_cache.h"
#include "engine/fast_count.h"
#include "picture/blocks.h"

// Sample columns run from -160 to 160: a block's second sample may lie one past the right edge.
inline constexpr int kSampleColumns = kScreenWidth + 1;
inline constexpr int kSampleRows = kScreenHeight;
inline constexpr int kSampleCount = kSampleColumns * kSampleRows;

inline constexpr int32_t kUnknown = -3;
inline constexpr int32_t kCounting = -2;

// Row by row, as the walk takes them: a pass's consecutive blocks read neighbouring counts.
constexpr int SampleIndex(int16_t x, int16_t y) { return (y - kTopEdge) * kSampleColumns + (x - kLeftEdge); }
constexpr int ColumnOfSample(int index) { return index % kSampleColumns; }
constexpr int RowOfSample(int index) { return index / kSampleColumns; }

constexpr bool IsPublished(int32_t state) { return state >= kEscapeOverflow; }

struct SampleTable {
    EscapeView escape{};
    uint64_t scale = 0;  // the scale's name in the count cache
    int32_t panX = 0;
    int32_t panY = 0;
    int16_t columnOffset[kSampleColumns]{};
    int16_t rowOffset[kSampleRows]{};    // without sign: the mirror row's offset
    int32_t mirrorShift[kSampleRows]{};  // to the sample of the row with the negated offset, or 0
    Extended cRe[kSampleColumns]{};
    Extended cIm[kSampleRows]{};
    std::vector<std::atomic<int32_t>> counts;    // by SampleIndex
    std::vector<std::atomic<int32_t>> previous;  // the last picture's, while the next one starts
    std::vector<int32_t> toCount;                // the samples unknown at the start, in the walk's order
    // Whether other threads count in this picture. Until they are woken the renderer alone claims and
    // publishes, with plain loads and stores: the read-modify-writes and fences that threads need
    // cost about 60 cycles a sample, a fifth of a cheap picture's count. Set before the workers are
    // woken and cleared once they have stopped, under the engine's lock, which orders both.
    bool shared = false;

    // The renderer's wait: the sample it sleeps on, and the lock and condition through which that
    // sample's publisher wakes it.
    alignas(64) std::atomic<int32_t> awaited{-1};
    std::mutex lock;
    std::condition_variable published;
};

void AllocateSampleTable(SampleTable& table);

// Gives the table's memory back, with no other thread using it; it serves no picture after.
void FreeSampleTable(SampleTable& table);

// Sets the table up for a picture, with no other thread using it or the cache; names the scale in the
// cache. Counts known from the last picture or the cache are published at once, and the others listed
// in the order given (every sample once).
void SetUpPicture(SampleTable& table, CountCache& cache, const std::vector<int32_t>& order, const ViewState& view,
                  int16_t iterationLimit);

// Claims an unknown sample for counting; false when another thread has it or it is known.
// The sample of the mirror row, or -1.
inline int MirrorOf(const SampleTable& table, int index)
{
    const int32_t shift = table.mirrorShift[RowOfSample(index)];
    return shift == 0 ? -1 : index + shift;
}

// Whether the sample's mirror row's is being counted: its count, when published, is this one's too.
inline bool MirrorIsCounting(const SampleTable& table, int index)
{
    const int32_t shift = table.mirrorShift[RowOfSample(index)];
    return shift != 0 && table.counts[index + shift].load(std::memory_order_relaxed) == kCounting;
}

inline bool ClaimSample(SampleTable& table, int index)
{
    int32_t state = table.counts[index].load(std::memory_order_relaxed);
    if (state != kUnknown || MirrorIsCounting(table, index))
        return false;
    if (!table.shared) {
        table.counts[index].store(kCounting, std::memory_order_relaxed);
        return true;
    }
    return table.counts[index].compare_exchange_strong(state, kCounting, std::memory_order_acq_rel);
}

// A claimed sample's iterations: its count published with its mirror row's.
void FinishSample(SampleTable& table, int index, int32_t iterations);

// Once the picture has ended (when the next one is set up), with no other thread using them: the
// counts it published that the cache lacks go into the cache.
void StoreCountedSamples(const SampleTable& table, CountCache& cache);

// Blocks until the sample, which another thread has claimed, is published; its count.
int32_t WaitForSample(SampleTable& table, int index);

// The sample's c, for the kernels.
inline const Extended& SampleRe(const SampleTable& table, int index) { return table.cRe[ColumnOfSample(index)]; }
inline const Extended& SampleIm(const SampleTable& table, int index) { return table.cIm[RowOfSample(index)]; }
