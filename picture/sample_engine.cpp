/*
 * Counts a picture's samples on several threads while the renderer walks its blocks and draws.
 * Each thread claims a sample in picture.counts by compare-and-exchange, looks its count up in a
 * shared hash cache or computes it, and publishes it there for the renderer. The per-picture
 * tables and the scale names are not atomic: they change only in BeginPicture, under the lock and
 * with no worker busy. StartSampleEngine must run once first; then each picture goes through
 * BeginPicture, TakeSample and EndPicture.
 */
#include "picture/sample_engine.h"
#include "core/arithmetic_errors.h"

#include <cstdlib>

#include "picture/blocks.h"

namespace {

// A sample's state besides its colour index (0 to 254) or kEscapeOverflow.
constexpr int32_t kUnknown = -3;
// Negative like kUnknown, so in TakeSample a state of 0 or more means a finished colour index.
constexpr int32_t kCounting = -2;

// Keeps a used entry from ever being 0, the value that marks a free slot.
constexpr uint64_t kEntryUsed = uint64_t{1} << 63;
constexpr uint64_t kEntryCountMask = 0xFFFF;
constexpr uint64_t kCacheMask = kCacheEntries - 1;

// Column by column: (-160, -100) is 0, (-160, -99) is 1, (-159, -100) is 200, and the last, (160,
// 99), is 64,199.
constexpr int SampleIndex(int16_t x, int16_t y) { return (x - kLeftEdge) * kSampleRows + (y - kTopEdge); }

// Every sample the walk takes, once, in the order it first takes it (the walk is the same for every view).
std::vector<int32_t> SampleOrder()
{
    std::vector<int32_t> order;
    std::vector<bool> seen(kSampleCount);
    const auto take = [&](int16_t x, int16_t y) {
        const int index = SampleIndex(x, y);
        if (!seen[index]) {
            seen[index] = true;
            order.push_back(index);
        }
    };
    // The poll never reports a key, so the walk runs to its end. Its last pass, of block size 1,
    // reaches every remaining sample, column 160 included.
    ForEachBlock(
        [&](int16_t, int16_t gx, int16_t gy) {
            take(gx, gy);
            take(static_cast<int16_t>(gx + 1), gy);
        },
        [] { return false; });
    return order;
}

void EmptyCache(CountCache& cache)
{
    for (auto& entry : cache.entries)
        entry.store(0, std::memory_order_relaxed);
    cache.used.store(0, std::memory_order_relaxed);
    // Names may start again from 1 only because no entry carrying an old name is left.
    cache.scaleCount = 0;
}

bool SameScale(const CountScale& a, const CountScale& b)
{
    return a.widthX == b.widthX && a.widthY == b.widthY && a.iterationLimit == b.iterationLimit;
}

// The scale's name (1 to kCacheScales), given a new one if need be; empties the cache when it is more
// than half full or has no free name, so that no picture finds it full.
uint64_t NameScale(CountCache& cache, const CountScale& scale)
{
    // At most 262,144 used entries remain, and 64,200 more make 326,344 of 524,288, so probing in
    // CachedCount can rely on meeting a free slot.
    if (cache.used.load(std::memory_order_relaxed) > kCacheEntries / 2)
        EmptyCache(cache);
    for (int name = 0; name < cache.scaleCount; ++name)
        if (SameScale(cache.scales[name], scale))
            return static_cast<uint64_t>(name + 1);
    if (cache.scaleCount == kCacheScales)
        EmptyCache(cache);
    cache.scales[cache.scaleCount++] = scale;
    return static_cast<uint64_t>(cache.scaleCount);
}

// Runs with the workers stopped.
void SetUpPicture(SampleEngine& engine, const ViewState& view, int16_t iterationLimit)
{
    PictureSamples& picture = engine.picture;
    const EscapeView escape = SetUpEscapeView(view, iterationLimit);
    picture.iterationLimit = iterationLimit;
    picture.scale = NameScale(engine.cache, CountScale{escape.widthX, escape.widthY, iterationLimit});
    for (int column = 0; column < kSampleColumns; ++column) {
        const int16_t offset = PlaneOffset(static_cast<int16_t>(column + kLeftEdge), view.panX);
        picture.columnOffset[column] = offset;
        picture.cRe[column] = PlaneCoordinate(escape.widthX, offset);
    }
    for (int row = 0; row < kSampleRows; ++row) {
        const auto y = static_cast<int16_t>(row + kTopEdge);
        const int16_t offset = PlaneOffset(y, view.panY);
        // -32768 has no mirror: it stays as it is.
        const auto unsignedOffset = static_cast<int16_t>(offset < 0 && offset != INT16_MIN ? -offset : offset);
        picture.rowOffset[row] = unsignedOffset;
        picture.cIm[row] = PlaneCoordinate(escape.widthY, unsignedOffset);
        // The row whose offset is -offset: 2 panY - y, cut to 16 bits like every offset.
        const auto mirror = static_cast<int16_t>(
            static_cast<uint16_t>(2 * static_cast<uint32_t>(view.panY) - static_cast<uint32_t>(y)));
        // With panY 10, row y = -30 has offset -40 and its mirror is y = 50, offset 40, stored as
        // row 150. A row on the axis is its own mirror and gets -1.
        const bool onScreen = mirror >= kTopEdge && mirror < kBottomEnd && mirror != y;
        picture.mirrorRow[row] = static_cast<int16_t>(onScreen ? mirror - kTopEdge : -1);
    }
    // Without this reset TakeSample would hand out the previous picture's counts.
    for (auto& count : picture.counts)
        count.store(kUnknown, std::memory_order_relaxed);
}

// Fibonacci hashing: the top kCacheEntryBits bits of the key times 2^64 divided by the golden ratio.
uint64_t CacheSlot(uint64_t key) { return (key * 0x9E3779B97F4A7C15) >> (64 - kCacheEntryBits); }

int16_t CountOf(uint64_t entry) { return static_cast<int16_t>(entry & kEntryCountMask); }

// The sample's colour index from the cache, or counted and put there.
int16_t CachedCount(SampleEngine& engine, int column, int row)
{
    PictureSamples& picture = engine.picture;
    CountCache& cache = engine.cache;
    // The casts to uint16_t stop a negative offset from spreading its sign over the fields above:
    // -40 becomes 0xFFD8. The low 16 bits stay 0 for the count.
    const uint64_t key = kEntryUsed | picture.scale << 48 |
        uint64_t{static_cast<uint16_t>(picture.columnOffset[column])} << 32 |
        uint64_t{static_cast<uint16_t>(picture.rowOffset[row])} << 16;
    uint64_t slot = CacheSlot(key);
    uint64_t entry = cache.entries[slot].load(std::memory_order_acquire);
    // Linear probing: entries are not removed while a picture is counted, so a free slot proves
    // the key absent. The loop leaves slot at that gap and entry at 0, which is what the insertion
    // below starts from.
    for (; entry != 0; entry = cache.entries[slot].load(std::memory_order_acquire)) {
        if ((entry & ~kEntryCountMask) == key)
            return CountOf(entry);
        slot = (slot + 1) & kCacheMask;
    }

    // Two threads that miss the same key both add to this, so it can exceed the number of entries
    // inserted.
    engine.counted.fetch_add(1, std::memory_order_relaxed);
    const int32_t iterations = EscapeIterationsOfPoint(picture.cRe[column], picture.cIm[row], picture.iterationLimit);
    // Iterations fold into 0 to 254, so 300 gives 45; an overflow keeps its own mark.
    const auto count = static_cast<int16_t>(iterations == kEscapeOverflow ? kEscapeOverflow : iterations % 255);
    const uint64_t counted = key | static_cast<uint16_t>(count);
    for (;; slot = (slot + 1) & kCacheMask) {
        // Claims the slot only if it is still 0; on failure entry receives what another thread put
        // there.
        if (cache.entries[slot].compare_exchange_strong(entry, counted, std::memory_order_acq_rel)) {
            cache.used.fetch_add(1, std::memory_order_relaxed);
            return count;
        }
        if ((entry & ~kEntryCountMask) == key)  // another thread counted it meanwhile
            return count;
        // The slot went to a different key, so the next exchange must expect a free slot again,
        // not this one's contents.
        entry = 0;
    }
}

void Publish(std::atomic<int32_t>& sample, int32_t count)
{
    sample.store(count, std::memory_order_release);
    sample.notify_all();
}

// Counts the sample unless another thread has it, and gives its mirror row the same count.
void CountSample(SampleEngine& engine, int index)
{
    PictureSamples& picture = engine.picture;
    int32_t state = kUnknown;
    // Of several threads only one moves the state from unknown to counting. The others return at
    // once, so a return does not mean that the count is ready.
    if (!picture.counts[index].compare_exchange_strong(state, kCounting, std::memory_order_acq_rel))
        return;
    const int column = index / kSampleRows;
    const int row = index % kSampleRows;
    const int16_t count = CachedCount(engine, column, row);
    Publish(picture.counts[index], count);
    const int mirror = picture.mirrorRow[row];
    if (mirror < 0)
        return;
    auto& image = picture.counts[column * kSampleRows + mirror];
    state = kUnknown;
    // Fills the mirror only if it is still unclaimed; a thread already counting it publishes the
    // result itself.
    if (image.compare_exchange_strong(state, count, std::memory_order_acq_rel))
        image.notify_all();
}

// Counts the next sample of the order that no one has taken; false when none is left.
bool CountNext(SampleEngine& engine)
{
    // Each call gets its own position, and calls past the end keep raising the counter until
    // BeginPicture resets it. True means a position was used up, even if its sample was already
    // taken.
    const int32_t position = engine.next.fetch_add(1, std::memory_order_relaxed);
    if (position >= static_cast<int32_t>(engine.order.size()))
        return false;
    CountSample(engine, engine.order[position]);
    return true;
}

void RunWorker(SampleEngine& engine)
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock guard{engine.lock};
            // Comparing generations lets a worker that wakes late join the newest picture, and one
            // started after BeginPicture join without a wake.
            engine.wake.wait(guard, [&] { return engine.ending || engine.generation != seen; });
            if (engine.ending)
                return;
            seen = engine.generation;
            // Raised under the same lock as the generation check, so BeginPicture and EndPicture
            // cannot miss a worker that is about to start.
            ++engine.busy;
        }
        // The stop flag is looked at between samples, so a claimed sample is still finished and
        // the renderer is not left waiting on it.
        while (!engine.stop.load(std::memory_order_acquire) && CountNext(engine)) {
        }
        std::lock_guard guard{engine.lock};
        if (--engine.busy == 0)
            engine.idle.notify_all();
    }
}

// Stops the workers when the picture ends, however it ends.
struct PictureEnd {
    SampleEngine& engine;
    ~PictureEnd() { EndPicture(engine); }
};

}  // namespace

SampleEngine::~SampleEngine()
{
    {
        std::lock_guard guard{lock};
        // Set under the lock, so a worker cannot test the condition, miss the change and then
        // sleep through the notification. The joins come before the members the workers use are
        // destroyed.
        ending = true;
        stop.store(true);
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

int SampleThreadCount()
{
    if (const char* setting = std::getenv("MANDEL48_THREADS")) {
        const long threads = std::strtol(setting, nullptr, 10);
        // Text without a leading number parses as 0 and falls through to the core count, which may
        // itself be reported as 0.
        if (threads >= 1 && threads <= 256)
            return static_cast<int>(threads);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

void StartSampleEngine(SampleEngine& engine, int threads)
{
    engine.order = SampleOrder();
    engine.cache.entries = std::vector<std::atomic<uint64_t>>(kCacheEntries);
    engine.picture.counts = std::vector<std::atomic<int32_t>>(kSampleCount);
    // Starts from 1 because the calling thread is the first counter. The vectors are filled before
    // any worker exists, and the workers keep a reference, so the engine must stay where it is.
    for (int worker = 1; worker < threads; ++worker)
        engine.workers.emplace_back(RunWorker, std::ref(engine));
}

void BeginPicture(SampleEngine& engine, const ViewState& view, int16_t iterationLimit)
{
    {
        std::unique_lock guard{engine.lock};
        // A worker may have woken late for the last picture; the tables must not change under it.
        engine.idle.wait(guard, [&] { return engine.busy == 0; });
        SetUpPicture(engine, view, iterationLimit);
        engine.next.store(0, std::memory_order_relaxed);
        engine.stop.store(false, std::memory_order_relaxed);
        ++engine.generation;
    }
    engine.wake.notify_all();
}

int16_t TakeSample(SampleEngine& engine, int16_t x, int16_t y)
{
    const int index = SampleIndex(x, y);
    std::atomic<int32_t>& sample = engine.picture.counts[index];
    for (;;) {
        const int32_t state = sample.load(std::memory_order_acquire);
        // Raised here rather than in a worker, so an overflow counted ahead has no effect unless
        // the walk reaches that sample.
        if (state == kEscapeOverflow)
            AbortWithError(kErrorFloatingPointOverflow, kAtNarrowing);
        if (state >= 0)
            return static_cast<int16_t>(state);
        if (state == kUnknown)
            CountSample(engine, index);
        else if (!CountNext(engine))  // a worker counts it: help with the next one, or wait for it
            sample.wait(kCounting, std::memory_order_acquire);
    }
}

void EndPicture(SampleEngine& engine)
{
    // Set before waiting, or the workers would go on through the rest of the order first.
    engine.stop.store(true, std::memory_order_release);
    std::unique_lock guard{engine.lock};
    engine.idle.wait(guard, [&] { return engine.busy == 0; });
}

void RenderPicture(Platform& platform, SampleEngine& engine, const ViewState& view, int16_t iterationLimit)
{
    BeginPicture(engine, view, iterationLimit);
    const PictureEnd end{engine};
    RenderBlocks(
        platform.machine.window, [&](int16_t x, int16_t y) { return TakeSample(engine, x, y); },
        [&] {
            const bool waiting = KeyWaiting(platform);
            // Lets the workers stop while the walk is still running through its remaining rows.
            if (waiting)
                engine.stop.store(true, std::memory_order_release);
            return waiting;
        });
}
