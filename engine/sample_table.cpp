#include "engine/sample_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

uint64_t KeyOfSample(const SampleTable& table, int index)
{
    return CountKey(table.scale, table.columnOffset[ColumnOfSample(index)], table.rowOffset[RowOfSample(index)]);
}

// The publisher's store and the renderer's naming of the sample it waits for are both sequentially
// consistent, so at least one of the two threads sees the other's; the lock taken before the notice
// keeps it from falling between the renderer's last look and its sleep.
void WakeIfAwaited(SampleTable& table, int index)
{
    if (table.awaited.load(std::memory_order_seq_cst) != index)
        return;
    {
        const std::lock_guard guard{table.lock};
    }
    table.published.notify_one();
}

void Publish(SampleTable& table, int index, int32_t count)
{
    table.counts[index].store(count, std::memory_order_seq_cst);
    WakeIfAwaited(table, index);
}

// The screen position (from - first, a column or row index) whose coordinate is `at`, if it lies in
// [first, end) and has the wanted offset there.
int PositionWithOffset(uint32_t at, int16_t first, int16_t end, const int16_t* offsets, int16_t wanted)
{
    const auto coordinate = static_cast<int16_t>(static_cast<uint16_t>(at));
    if (coordinate < first || coordinate >= end || offsets[coordinate - first] != wanted)
        return -1;
    return coordinate - first;
}

// The last picture's offsets and coordinates, while the next one is set up.
struct LastPicture {
    bool sameScale;
    int32_t panX;
    int32_t panY;
    int16_t columnOffset[kSampleColumns];
    int16_t rowOffset[kSampleRows];
    Extended cRe[kSampleColumns];
};

void SetUpOffsets(SampleTable& table, const ViewState& view, const LastPicture& last)
{
    // At the same scale a column keeps its coordinate where its offset was on the screen before.
    const uint32_t shift = static_cast<uint32_t>(last.panX) - static_cast<uint32_t>(view.panX);
    for (int column = 0; column < kSampleColumns; ++column) {
        const int16_t offset = PlaneOffset(static_cast<int16_t>(column + kLeftEdge), view.panX);
        table.columnOffset[column] = offset;
        const int from = last.sameScale ? PositionWithOffset(static_cast<uint32_t>(column + kLeftEdge) + shift,
                                                             kLeftEdge, kRightEnd + 1, last.columnOffset, offset)
                                        : -1;
        table.cRe[column] = from >= 0 ? last.cRe[from] : PlaneCoordinate(table.escape.widthX, offset);
    }
    for (int row = 0; row < kSampleRows; ++row) {
        const auto y = static_cast<int16_t>(row + kTopEdge);
        const int16_t offset = PlaneOffset(y, view.panY);
        // -32768 has no mirror: it stays as it is.
        const auto unsignedOffset = static_cast<int16_t>(offset < 0 && offset != INT16_MIN ? -offset : offset);
        table.rowOffset[row] = unsignedOffset;
        table.cIm[row] = PlaneCoordinate(table.escape.widthY, unsignedOffset);
        // The row whose offset is -offset: 2 panY - y, cut to 16 bits like every offset.
        const auto mirror = static_cast<int16_t>(
            static_cast<uint16_t>(2 * static_cast<uint32_t>(view.panY) - static_cast<uint32_t>(y)));
        const bool onScreen = mirror >= kTopEdge && mirror < kBottomEnd && mirror != y;
        table.mirrorShift[row] = onScreen ? (mirror - kTopEdge - row) * kSampleColumns : 0;
    }
}

// The last picture's counts at the same plane offsets, where it had the same scale: a pan moves them
// across the screen (the row offsets compared without sign, so a mirror row serves too).
void CarryOverCounts(SampleTable& table, const LastPicture& last)
{
    int fromColumn[kSampleColumns];
    int fromRow[kSampleRows];
    for (int column = 0; column < kSampleColumns; ++column) {
        // The coordinate with the same offset under the last pan: x - panX + lastPanX.
        const uint32_t at = static_cast<uint32_t>(column + kLeftEdge) - static_cast<uint32_t>(table.panX) +
            static_cast<uint32_t>(last.panX);
        fromColumn[column] =
            PositionWithOffset(at, kLeftEdge, kRightEnd + 1, last.columnOffset, table.columnOffset[column]);
    }
    for (int row = 0; row < kSampleRows; ++row) {
        const auto offset = static_cast<uint32_t>(PlaneOffset(static_cast<int16_t>(row + kTopEdge), table.panY));
        const auto lastPan = static_cast<uint32_t>(last.panY);
        const int16_t wanted = table.rowOffset[row];
        fromRow[row] = PositionWithOffset(lastPan + offset, kTopEdge, kBottomEnd, last.rowOffset, wanted);
        if (fromRow[row] < 0)
            fromRow[row] = PositionWithOffset(lastPan - offset, kTopEdge, kBottomEnd, last.rowOffset, wanted);
    }
    for (int row = 0; row < kSampleRows; ++row) {
        for (int column = 0; column < kSampleColumns; ++column) {
            int32_t state = kUnknown;
            if (fromRow[row] >= 0 && fromColumn[column] >= 0) {
                state =
                    table.previous[fromRow[row] * kSampleColumns + fromColumn[column]].load(std::memory_order_relaxed);
                if (!IsPublished(state))
                    state = kUnknown;
            }
            table.counts[row * kSampleColumns + column].store(state, std::memory_order_relaxed);
        }
    }
}

constexpr int kLooksBeforeSleep = 4000;

// How far ahead of a look-up its slot is fetched: the look-ups are independent, so their misses overlap.
constexpr size_t kLookAhead = 16;

// Counts the cache has for samples still unknown; a mirror row's known count serves too. Columns the
// scale has never counted at are not looked up. The samples to look up are listed first (in toCount,
// which is listed anew afterwards), so that their slots can be fetched ahead.
void LookUpCache(SampleTable& table, const CountCache& cache)
{
    std::vector<int32_t>& lookUps = table.toCount;
    lookUps.clear();
    for (int index = 0; index < kSampleCount; ++index) {
        if (table.counts[index].load(std::memory_order_relaxed) != kUnknown)
            continue;
        if (const int mirror = MirrorOf(table, index); mirror >= 0) {
            const int32_t image = table.counts[mirror].load(std::memory_order_relaxed);
            if (IsPublished(image))
                table.counts[index].store(image, std::memory_order_relaxed);
            if (IsPublished(image) || mirror < index)
                continue;  // an earlier mirror row still unknown is looked up for both
        }
        if (MayHaveColumn(cache, table.scale, table.columnOffset[ColumnOfSample(index)]))
            lookUps.push_back(index);
    }
    for (size_t at = 0; at < lookUps.size(); ++at) {
        if (at + kLookAhead < lookUps.size())
            PrefetchCount(cache, KeyOfSample(table, lookUps[at + kLookAhead]));
        const int index = lookUps[at];
        const CacheProbe probe = FindCount(cache, KeyOfSample(table, index));
        if (!probe.found)
            continue;
        table.counts[index].store(probe.count, std::memory_order_relaxed);
        if (const int mirror = MirrorOf(table, index); mirror >= 0)
            table.counts[mirror].store(probe.count, std::memory_order_relaxed);
    }
}

}  // namespace

void AllocateSampleTable(SampleTable& table)
{
    table.counts = std::vector<std::atomic<int32_t>>(kSampleCount);
    table.previous = std::vector<std::atomic<int32_t>>(kSampleCount);
    table.toCount.reserve(kSampleCount);
}

void FreeSampleTable(SampleTable& table)
{
    std::vector<std::atomic<int32_t>>().swap(table.counts);
    std::vector<std::atomic<int32_t>>().swap(table.previous);
    std::vector<int32_t>().swap(table.toCount);
}

void SetUpPicture(SampleTable& table, CountCache& cache, const std::vector<int32_t>& order, const ViewState& view,
                  int16_t iterationLimit)
{
    const EscapeView escape = SetUpEscapeView(view, iterationLimit);
    LastPicture last{table.scale != 0 && escape == table.escape, table.panX, table.panY, {}, {}, {}};
    std::memcpy(last.columnOffset, table.columnOffset, sizeof last.columnOffset);
    std::memcpy(last.rowOffset, table.rowOffset, sizeof last.rowOffset);
    std::copy(std::begin(table.cRe), std::end(table.cRe), std::begin(last.cRe));

    bool fresh = false;
    table.escape = escape;
    table.scale = NameScale(cache, escape, &fresh);
    table.panX = view.panX;
    table.panY = view.panY;
    SetUpOffsets(table, view, last);
    table.counts.swap(table.previous);
    if (last.sameScale) {
        CarryOverCounts(table, last);
    } else {
        for (auto& count : table.counts)
            count.store(kUnknown, std::memory_order_relaxed);
    }
    if (!fresh)
        LookUpCache(table, cache);
    table.toCount.clear();
    for (const int32_t index : order)
        if (table.counts[index].load(std::memory_order_relaxed) == kUnknown)
            table.toCount.push_back(index);
}

void FinishSample(SampleTable& table, int index, int32_t iterations)
{
    const auto count = static_cast<int16_t>(iterations);  // at most the limit, or kEscapeOverflow
    const int mirror = MirrorOf(table, index);
    if (!table.shared) {
        table.counts[index].store(count, std::memory_order_relaxed);
        if (mirror >= 0 && table.counts[mirror].load(std::memory_order_relaxed) == kUnknown)
            table.counts[mirror].store(count, std::memory_order_relaxed);
        return;
    }
    Publish(table, index, count);
    if (mirror < 0)
        return;
    int32_t state = kUnknown;
    if (table.counts[mirror].compare_exchange_strong(state, count, std::memory_order_seq_cst))
        WakeIfAwaited(table, mirror);
}

int32_t WaitForSample(SampleTable& table, int index)
{
    const std::atomic<int32_t>& sample = table.counts[index];
    // Most waits are short (a worker's lanes are near the end of the sample): a few microseconds of
    // looking first spare the sleep and the wake-up, and the workers' publishes the renderer's naming.
    for (int look = 0; look < kLooksBeforeSleep; ++look)
        if (const int32_t state = sample.load(std::memory_order_acquire); IsPublished(state))
            return state;
    table.awaited.store(index, std::memory_order_seq_cst);
    int32_t state = kUnknown;
    {
        std::unique_lock guard{table.lock};
        table.published.wait(guard, [&] {
            state = sample.load(std::memory_order_seq_cst);
            return IsPublished(state);
        });
    }
    table.awaited.store(-1, std::memory_order_relaxed);
    return state;
}

void StoreCountedSamples(const SampleTable& table, CountCache& cache)
{
    const std::vector<int32_t>& counted = table.toCount;
    for (size_t at = 0; at < counted.size(); ++at) {
        // A picture stopped early counted few of its samples: only theirs are fetched ahead.
        if (at + kLookAhead < counted.size() &&
            IsPublished(table.counts[counted[at + kLookAhead]].load(std::memory_order_relaxed)))
            PrefetchCount(cache, KeyOfSample(table, counted[at + kLookAhead]));
        const int32_t state = table.counts[counted[at]].load(std::memory_order_relaxed);
        if (!IsPublished(state))
            continue;
        const uint64_t key = KeyOfSample(table, counted[at]);
        const CacheProbe probe = FindCount(cache, key);
        if (!probe.found)
            StoreCount(cache, key, probe, static_cast<int16_t>(state));
    }
}
