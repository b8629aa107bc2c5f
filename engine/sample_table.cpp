#include "engine/sample_table.h"

#include <cstring>

namespace {

uint64_t KeyOfSample(const SampleTable& table, int index)
{
    return CountKey(table.scale, table.columnOffset[index / kSampleRows], table.rowOffset[index % kSampleRows]);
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

// The sample of the mirror row, or -1.
int MirrorOf(const SampleTable& table, int index)
{
    const int mirror = table.mirrorRow[index % kSampleRows];
    return mirror < 0 ? -1 : index / kSampleRows * kSampleRows + mirror;
}

void SetUpOffsets(SampleTable& table, const ViewState& view)
{
    for (int column = 0; column < kSampleColumns; ++column) {
        const int16_t offset = PlaneOffset(static_cast<int16_t>(column + kLeftEdge), view.panX);
        table.columnOffset[column] = offset;
        table.cRe[column] = PlaneCoordinate(table.escape.widthX, offset);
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
        table.mirrorRow[row] = static_cast<int16_t>(onScreen ? mirror - kTopEdge : -1);
    }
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

// The last picture's counts at the same plane offsets, where it had the same scale: a pan moves them
// across the screen (the row offsets compared without sign, so a mirror row serves too).
void CarryOverCounts(SampleTable& table, const int16_t (&lastColumns)[kSampleColumns],
                     const int16_t (&lastRows)[kSampleRows], int32_t lastPanX, int32_t lastPanY)
{
    int fromColumn[kSampleColumns];
    int fromRow[kSampleRows];
    for (int column = 0; column < kSampleColumns; ++column) {
        // The coordinate with the same offset under the last pan: x - panX + lastPanX.
        const uint32_t at = static_cast<uint32_t>(column + kLeftEdge) - static_cast<uint32_t>(table.panX) +
            static_cast<uint32_t>(lastPanX);
        fromColumn[column] = PositionWithOffset(at, kLeftEdge, kRightEnd + 1, lastColumns, table.columnOffset[column]);
    }
    for (int row = 0; row < kSampleRows; ++row) {
        const auto offset = static_cast<uint32_t>(PlaneOffset(static_cast<int16_t>(row + kTopEdge), table.panY));
        const auto last = static_cast<uint32_t>(lastPanY);
        const int16_t wanted = table.rowOffset[row];
        fromRow[row] = PositionWithOffset(last + offset, kTopEdge, kBottomEnd, lastRows, wanted);
        if (fromRow[row] < 0)
            fromRow[row] = PositionWithOffset(last - offset, kTopEdge, kBottomEnd, lastRows, wanted);
    }
    for (int column = 0; column < kSampleColumns; ++column) {
        for (int row = 0; row < kSampleRows; ++row) {
            int32_t state = kUnknown;
            if (fromColumn[column] >= 0 && fromRow[row] >= 0) {
                state = table.previous[fromColumn[column] * kSampleRows + fromRow[row]].load(std::memory_order_relaxed);
                if (!IsPublished(state))
                    state = kUnknown;
            }
            table.counts[column * kSampleRows + row].store(state, std::memory_order_relaxed);
        }
    }
}

void LookUpCache(SampleTable& table, const CountCache& cache)
{
    for (int index = 0; index < kSampleCount; ++index) {
        if (table.counts[index].load(std::memory_order_relaxed) != kUnknown)
            continue;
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
}

void SetUpPicture(SampleTable& table, CountCache& cache, const ViewState& view, int16_t iterationLimit)
{
    const EscapeView escape = SetUpEscapeView(view, iterationLimit);
    const bool sameScale = table.scale != 0 && escape == table.escape;
    int16_t lastColumns[kSampleColumns];
    int16_t lastRows[kSampleRows];
    std::memcpy(lastColumns, table.columnOffset, sizeof lastColumns);
    std::memcpy(lastRows, table.rowOffset, sizeof lastRows);
    const int32_t lastPanX = table.panX;
    const int32_t lastPanY = table.panY;

    bool fresh = false;
    table.escape = escape;
    table.scale = NameScale(cache, escape, &fresh);
    table.panX = view.panX;
    table.panY = view.panY;
    SetUpOffsets(table, view);
    table.counts.swap(table.previous);
    if (sameScale) {
        CarryOverCounts(table, lastColumns, lastRows, lastPanX, lastPanY);
    } else {
        for (auto& count : table.counts)
            count.store(kUnknown, std::memory_order_relaxed);
    }
    if (!fresh)
        LookUpCache(table, cache);
    table.unknownAtStart = 0;
    for (const auto& count : table.counts)
        table.unknownAtStart += count.load(std::memory_order_relaxed) == kUnknown ? 1 : 0;
}

void FinishSample(SampleTable& table, CountCache& cache, int index, int32_t iterations, SampleTally& tally)
{
    const int16_t count = ColourOfIterations(iterations);
    const uint64_t key = KeyOfSample(table, index);
    const CacheProbe probe = FindCount(cache, key);
    if (!probe.found && StoreCount(cache, key, probe, count))
        ++tally.stored;
    Publish(table, index, count);
    const int mirror = MirrorOf(table, index);
    if (mirror < 0)
        return;
    int32_t state = kUnknown;
    if (table.counts[mirror].compare_exchange_strong(state, count, std::memory_order_seq_cst))
        WakeIfAwaited(table, mirror);
}

int32_t WaitForSample(SampleTable& table, int index)
{
    const std::atomic<int32_t>& sample = table.counts[index];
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
