#include "engine/sample_engine.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/arithmetic_errors.h"
#include "engine/count_cache.h"
#include "engine/fast_count.h"
#include "engine/lanes.h"
#include "picture/blocks.h"

// Sample columns run from -160 to 160: a block's second sample may lie one past the right edge.
constexpr int kSampleColumns = kScreenWidth + 1;
constexpr int kSampleRows = kScreenHeight;
constexpr int kSampleCount = kSampleColumns * kSampleRows;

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
    LaneKernel lanes = nullptr;       // the vector kernel, where the processor has one
    LaneSet rendererLanes{};          // with no workers, the renderer's own lanes, kept through a picture

    std::mutex lock;
    std::condition_variable wake;  // a picture starts, or the engine ends
    std::condition_variable idle;  // the last busy worker has stopped
    uint64_t generation = 0;       // pictures started
    int busy = 0;                  // workers at work on the current picture
    bool ending = false;
    std::vector<std::thread> workers;
};

namespace {

// A sample's state besides its colour index (0 to 254) or kEscapeOverflow.
constexpr int32_t kUnknown = -3;
constexpr int32_t kCounting = -2;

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
    ForEachBlock(
        [&](int16_t, int16_t gx, int16_t gy) {
            take(gx, gy);
            take(static_cast<int16_t>(gx + 1), gy);
        },
        [] { return false; });
    return order;
}

// Runs with the workers stopped.
void SetUpPicture(SampleEngine& engine, const ViewState& view, int16_t iterationLimit)
{
    PictureSamples& picture = engine.picture;
    const EscapeView escape = SetUpEscapeView(view, iterationLimit);
    picture.iterationLimit = iterationLimit;
    picture.scale = NameScale(engine.cache, escape);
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
        const bool onScreen = mirror >= kTopEdge && mirror < kBottomEnd && mirror != y;
        picture.mirrorRow[row] = static_cast<int16_t>(onScreen ? mirror - kTopEdge : -1);
    }
    for (auto& count : picture.counts)
        count.store(kUnknown, std::memory_order_relaxed);
}

uint64_t KeyOfSample(const PictureSamples& picture, int index)
{
    return CountKey(picture.scale, picture.columnOffset[index / kSampleRows], picture.rowOffset[index % kSampleRows]);
}

void Publish(std::atomic<int32_t>& sample, int32_t count)
{
    sample.store(count, std::memory_order_release);
    sample.notify_all();
}

// Publishes the sample's count, and gives its mirror row the same count.
void PublishSample(PictureSamples& picture, int index, int16_t count)
{
    Publish(picture.counts[index], count);
    const int mirror = picture.mirrorRow[index % kSampleRows];
    if (mirror < 0)
        return;
    auto& image = picture.counts[index / kSampleRows * kSampleRows + mirror];
    int32_t state = kUnknown;
    if (image.compare_exchange_strong(state, count, std::memory_order_acq_rel))
        image.notify_all();
}

// Claims the sample unless another thread has it; a count the cache has is published at once. True
// when it is claimed and is to be counted.
bool ClaimSample(SampleEngine& engine, int index)
{
    int32_t state = kUnknown;
    if (!engine.picture.counts[index].compare_exchange_strong(state, kCounting, std::memory_order_acq_rel))
        return false;
    const CacheProbe probe = FindCount(engine.cache, KeyOfSample(engine.picture, index));
    if (probe.found) {
        PublishSample(engine.picture, index, probe.count);
        return false;
    }
    engine.counted.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// A claimed sample's iterations: its count cached and published.
void FinishSample(SampleEngine& engine, int index, int32_t iterations)
{
    const int16_t count = ColourOfIterations(iterations);
    const uint64_t key = KeyOfSample(engine.picture, index);
    const CacheProbe probe = FindCount(engine.cache, key);
    if (!probe.found)
        StoreCount(engine.cache, key, probe, count);
    PublishSample(engine.picture, index, count);
}

// Counts the sample alone unless another thread has it.
void CountSample(SampleEngine& engine, int index)
{
    if (!ClaimSample(engine, index))
        return;
    const PictureSamples& picture = engine.picture;
    FinishSample(engine, index,
                 EscapeIterationsOfPoint(picture.cRe[index / kSampleRows], picture.cIm[index % kSampleRows],
                                         picture.iterationLimit));
}

// Counts the next sample of the order that no one has taken; false when none is left.
bool CountNext(SampleEngine& engine)
{
    const int32_t position = engine.next.fetch_add(1, std::memory_order_relaxed);
    if (position >= static_cast<int32_t>(engine.order.size()))
        return false;
    CountSample(engine, engine.order[position]);
    return true;
}

LanePoint PointOfSample(const PictureSamples& picture, int index)
{
    return LanePoint{picture.cRe[index / kSampleRows], picture.cIm[index % kSampleRows], index};
}

// Claims the next sample of the order that no one has taken and the cache does not have; false when
// none is left or the picture is stopped.
bool TakeNextInOrder(SampleEngine& engine, LanePoint& point)
{
    while (!engine.stop.load(std::memory_order_acquire)) {
        const int32_t position = engine.next.fetch_add(1, std::memory_order_relaxed);
        if (position >= static_cast<int32_t>(engine.order.size()))
            return false;
        const int index = engine.order[position];
        if (ClaimSample(engine, index)) {
            point = PointOfSample(engine.picture, index);
            return true;
        }
    }
    return false;
}

// A stopped picture's samples on a worker's lanes are given up: the renderer takes no more of them,
// and the next picture starts anew.
bool StoppedPicture(void* engine) { return static_cast<SampleEngine*>(engine)->stop.load(std::memory_order_acquire); }

// A worker's lanes take the order's samples until none is left or the picture is stopped.
void CountOnWorkerLanes(SampleEngine& engine)
{
    const LaneSource source{
        &engine,
        [](void* context, LanePoint& point) { return TakeNextInOrder(*static_cast<SampleEngine*>(context), point); },
        [](void* context, int32_t id, int32_t iterations, const EscapeOrbit&) {
            FinishSample(*static_cast<SampleEngine*>(context), id, iterations);
            return false;
        },
        StoppedPicture};
    LaneSet lanes{};
    LaneTally tally;
    engine.lanes(lanes, source, engine.picture.iterationLimit, tally);
}

// The renderer without workers waits for one sample, unknown or on its lanes: the lanes take it first
// if they do not have it, then the order's next samples, and stop once it is counted.
struct RendererWait {
    SampleEngine& engine;
    int index;
    bool pending;  // claimed, not yet on a lane
};

void CountOnRendererLanes(SampleEngine& engine, int index)
{
    const bool unknown = engine.picture.counts[index].load(std::memory_order_acquire) == kUnknown;
    if (unknown && !ClaimSample(engine, index))
        return;  // the cache had it
    RendererWait wait{engine, index, unknown};
    const LaneSource source{&wait,
                            [](void* context, LanePoint& point) {
                                auto& self = *static_cast<RendererWait*>(context);
                                if (!self.pending)
                                    return TakeNextInOrder(self.engine, point);
                                self.pending = false;
                                point = PointOfSample(self.engine.picture, self.index);
                                return true;
                            },
                            [](void* context, int32_t id, int32_t iterations, const EscapeOrbit&) {
                                auto& self = *static_cast<RendererWait*>(context);
                                FinishSample(self.engine, id, iterations);
                                return id == self.index;
                            },
                            [](void*) { return false; }};  // it runs them only for a sample it needs
    LaneTally tally;
    engine.lanes(engine.rendererLanes, source, engine.picture.iterationLimit, tally);
}

void RunWorker(SampleEngine& engine)
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock guard{engine.lock};
            engine.wake.wait(guard, [&] { return engine.ending || engine.generation != seen; });
            if (engine.ending)
                return;
            seen = engine.generation;
            ++engine.busy;
        }
        if (engine.lanes != nullptr)
            CountOnWorkerLanes(engine);
        else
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

void SampleEngineEnd::operator()(SampleEngine* engine) const
{
    {
        std::lock_guard guard{engine->lock};
        engine->ending = true;
        engine->stop.store(true);
    }
    engine->wake.notify_all();
    for (std::thread& worker : engine->workers)
        worker.join();
    delete engine;
}

SampleEngineOwner StartSampleEngine(int threads)
{
    SampleEngineOwner engine{new SampleEngine};
    engine->order = SampleOrder();
    AllocateCountCache(engine->cache);
    engine->picture.counts = std::vector<std::atomic<int32_t>>(kSampleCount);
    engine->lanes = VectorLaneKernel();
    for (int worker = 1; worker < threads; ++worker)
        engine->workers.emplace_back(RunWorker, std::ref(*engine));
    return engine;
}

int64_t SamplesCounted(const SampleEngine& engine) { return engine.counted.load(std::memory_order_relaxed); }

void BeginPicture(SampleEngine& engine, const ViewState& view, int16_t iterationLimit)
{
    {
        std::unique_lock guard{engine.lock};
        engine.idle.wait(guard, [&] { return engine.busy == 0; });
        SetUpPicture(engine, view, iterationLimit);
        engine.rendererLanes = LaneSet{};  // what they held belongs to the last picture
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
        if (state == kEscapeOverflow)
            AbortWithError(kErrorFloatingPointOverflow, kAtNarrowing);
        if (state >= 0)
            return static_cast<int16_t>(state);
        // Without workers, the renderer's lanes count it (unknown, or on them already). Else a worker
        // may count it: then the renderer helps with the next one in scalar, or waits for it where the
        // workers count on lanes (a scalar count, several times slower, would keep it from its own).
        if (engine.lanes != nullptr && engine.workers.empty())
            CountOnRendererLanes(engine, index);
        else if (state == kUnknown)
            CountSample(engine, index);
        else if (engine.lanes != nullptr || !CountNext(engine))
            sample.wait(kCounting, std::memory_order_acquire);
    }
}

void EndPicture(SampleEngine& engine)
{
    engine.stop.store(true, std::memory_order_release);
    std::unique_lock guard{engine.lock};
    engine.idle.wait(guard, [&] { return engine.busy == 0; });
}

void RenderPicture(Platform& platform, SampleEngine& engine, const ViewState& view, int16_t iterationLimit)
{
    BeginPicture(engine, view, iterationLimit);
    const PictureEnd end{engine};
    RenderBlocks(
        platform.machine.graphics, [&](int16_t x, int16_t y) { return TakeSample(engine, x, y); },
        [&] {
            const bool waiting = KeyWaiting(platform);
            if (waiting)
                engine.stop.store(true, std::memory_order_release);
            return waiting;
        });
}
