#include "engine/sample_engine.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/arithmetic_errors.h"
#include "engine/lanes.h"
#include "engine/sample_table.h"

namespace {

// Positions of the order a thread takes from the shared one at a time: fewer visits to its cache line,
// and runs of neighbouring samples whose counts lie on lines that mostly this thread claims and
// publishes. 64 against 8, on fifteen threads: the default view at limit 100 1.46 to 0.79 ms, the
// boundary view 12.2 to 10.5 ms. Kept to the wall clock, 8: each worker that finds the horizon ahead
// may take a run past it.
constexpr int32_t kTakenAtOnce = 64;
constexpr int32_t kTakenAtOncePaced = 8;

// A picture whose expected work (iterations) is below this is counted by the renderer alone: waking
// the workers and stopping them again costs more than they would save. About 1.5 ms of one core on
// eight lanes; measured on 400 pans at limit 100 (each about 10,000 new samples), where waking them
// for every picture took 1.2 to 2.2 times the CPU time of one thread, and a threshold of 1,000,000
// took the same CPU time and wall time as one thread.
constexpr int64_t kWakeWork = 1'000'000;

// Kept to the wall clock, the workers count at most this far ahead of the renderer in the order of
// the samples to count: enough for every lane of every worker, no more than the renderer needs soon.
constexpr int32_t kPacedLookAhead = 512;
constexpr int32_t kNoHorizon = INT32_MAX;

// A thread's figures, on a cache line of its own: only that thread writes them during a picture.
struct alignas(64) ThreadFigures {
    std::atomic<int64_t> counted{0};  // samples claimed for counting, over the run
    int64_t iterations = 0;           // run in this picture
};

// A thread's share of the order: positions taken from the shared one, not yet used.
struct OrderCursor {
    int32_t position = 0;
    int32_t end = 0;
};

}  // namespace

struct SampleEngine {
    std::vector<int32_t> order;       // every sample once, in the order the renderer first takes it
    LaneKernel laneKernel = nullptr;  // the vector kernel, where the processor has one
    int16_t iterationLimit = 1;
    SampleTable table;
    CountCache cache;
    std::vector<ThreadFigures> figures;  // the renderer's, then one per worker
    // The picture begun: its table is set up at its first sample (a picture a key stops before its
    // first block, as a key held down does, costs nothing), and kept to the wall clock or not.
    ViewState view{};
    bool tableIsSetUp = false;
    bool paced = false;
    // The table holds an ended picture's counts that the cache has yet to take: they are stored when
    // the next picture sets its table up, so a run's last picture stores none.
    bool countsToStore = false;

    alignas(64) std::atomic<int32_t> next{0};   // the first position of toCount no one has taken yet
    std::atomic<int32_t> horizon{kNoHorizon};   // the workers take no position of toCount from here on
    std::vector<int32_t> positionInToCount;     // by sample, for a picture kept to the wall clock
    alignas(64) std::atomic<bool> stop{false};  // a key is waiting or the picture is over

    // The renderer's own: its lanes and share of the order, kept through a picture, and what it knows
    // of the picture's work.
    alignas(64) LaneSet rendererLaneSet{};
    OrderCursor rendererCursor;
    int32_t rendererBack = 0;  // toCount's positions from here on were taken from its end, by the renderer
    bool workersAwake = false;
    int64_t expectedWork = 0;
    int64_t wakeWork = kWakeWork;
    int64_t countedAtStart = 0;
    double iterationsPerSample = 0;  // in the last picture that counted, at iterationsLimitSeen
    int16_t iterationsLimitSeen = 0;
    int64_t iterationsRun = 0;  // over the run, the pictures ended

    alignas(64) std::mutex lock;
    std::condition_variable wake;  // a picture needs the workers, or the engine ends
    std::condition_variable idle;  // the last busy worker has stopped
    uint64_t pictures = 0;         // pictures begun
    uint64_t wokenFor = 0;         // the last picture the workers were woken for
    int busy = 0;                  // workers at work on the current picture
    int heldBack = 0;              // workers waiting for the renderer to move the horizon
    bool ending = false;
    // The engine's end and the workers started: the last of them to let go of the engine frees it, so
    // that its end waits for no worker to wake and leave.
    std::atomic<int> holders{1};
    // The workers start at the first picture that wakes them: a run whose pictures are all cheap
    // starts none.
    int workersAskedFor = 0;
    StartThread startThread = nullptr;
    WorkersStarted workersStarted = nullptr;
    bool workersTried = false;
    std::vector<std::thread> workers;
};

namespace {

// Every sample the walk takes, once, in the order it first takes it (the walk is the same for every view).
std::vector<int32_t> SampleOrder()
{
    std::vector<int32_t> order;
    order.reserve(kSampleCount);
    std::vector<uint8_t> seen(kSampleCount);  // bytes: a bit vector's were half the engine's start-up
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

void NoteClaimed(ThreadFigures& own)
{
    own.counted.store(own.counted.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// The next position of toCount lies at the horizon or past it. Two threads may both find it short of
// the horizon and take some each: a few samples more ahead, which does no harm.
bool HeldBack(const SampleEngine& engine)
{
    return engine.next.load(std::memory_order_relaxed) >= engine.horizon.load(std::memory_order_acquire);
}

bool NextPosition(SampleEngine& engine, OrderCursor& cursor, int32_t& position)
{
    if (cursor.position == cursor.end) {
        const auto size = static_cast<int32_t>(engine.table.toCount.size());
        if (HeldBack(engine))
            return false;
        const int32_t atOnce = engine.paced ? kTakenAtOncePaced : kTakenAtOnce;
        const int32_t first = engine.next.fetch_add(atOnce, std::memory_order_relaxed);
        if (first >= size)
            return false;
        cursor = OrderCursor{first, std::min(first + atOnce, size)};
    }
    position = cursor.position++;
    return true;
}

LanePoint PointOfSample(const SampleTable& table, int index)
{
    return LanePoint{SampleRe(table, index), SampleIm(table, index), index};
}

// Claims the next sample of the order that is still unknown; false when none is left or the picture
// is stopped.
bool TakeNextToCount(SampleEngine& engine, OrderCursor& cursor, ThreadFigures& own, LanePoint& point)
{
    while (!engine.stop.load(std::memory_order_acquire)) {
        int32_t position = 0;
        if (!NextPosition(engine, cursor, position))
            return false;
        const int index = engine.table.toCount[position];
        if (ClaimSample(engine.table, index)) {
            NoteClaimed(own);
            point = PointOfSample(engine.table, index);
            return true;
        }
    }
    return false;
}

void CountInScalar(SampleEngine& engine, ThreadFigures& own, const LanePoint& point)
{
    EscapeOrbit orbit;
    const int32_t iterations = ContinueEscapeIterations(orbit, point.cRe, point.cIm, engine.iterationLimit, INT32_MAX);
    own.iterations += orbit.n;  // as the lanes count: a periodic orbit's up to where its cycle was found
    FinishSample(engine.table, point.id, iterations);
}

// Counts the next unknown sample of the order alone; false when none is left.
bool CountNextInScalar(SampleEngine& engine, OrderCursor& cursor, ThreadFigures& own)
{
    LanePoint point;
    if (!TakeNextToCount(engine, cursor, own, point))
        return false;
    CountInScalar(engine, own, point);
    return true;
}

// A worker's lanes take the order's samples until none is left or the picture is stopped; a stopped
// picture's samples on them are given up (the renderer takes no more of them).
struct WorkerRun {
    SampleEngine& engine;
    ThreadFigures& own;
    OrderCursor cursor;
};

void CountOnWorkerLanes(SampleEngine& engine, ThreadFigures& own)
{
    WorkerRun run{engine, own, {}};
    const LaneSource source{
        &run,
        [](void* context, LanePoint& point) {
            auto& self = *static_cast<WorkerRun*>(context);
            return TakeNextToCount(self.engine, self.cursor, self.own, point);
        },
        [](void* context, int32_t id, int32_t iterations, const EscapeOrbit&) {
            auto& self = *static_cast<WorkerRun*>(context);
            FinishSample(self.engine.table, id, iterations);
            return false;
        },
        [](void* context) { return static_cast<WorkerRun*>(context)->engine.stop.load(std::memory_order_acquire); },
        false};
    LaneSet lanes{};
    LaneTally tally;
    engine.laneKernel(lanes, source, engine.iterationLimit, tally);
    own.iterations += tally.iterations;
}

// A worker the horizon holds back waits for the renderer to move it; false when the picture is over
// for the workers (stopped, or nothing is left to take).
bool WaitForHorizon(SampleEngine& engine)
{
    const auto over = [&] {
        return engine.stop.load(std::memory_order_acquire) ||
            engine.next.load(std::memory_order_relaxed) >= static_cast<int32_t>(engine.table.toCount.size());
    };
    std::unique_lock guard{engine.lock};
    if (HeldBack(engine)) {
        ++engine.heldBack;
        engine.wake.wait(guard, [&] { return over() || !HeldBack(engine); });
        --engine.heldBack;
    }
    return !over();
}

// The renderer has come to a sample it must count: once it is half-way to the horizon, the workers may
// count up to kPacedLookAhead past it (so they are woken once in so many samples, not for each).
void MoveHorizon(SampleEngine& engine, int index)
{
    const int32_t horizon = engine.positionInToCount[index] + kPacedLookAhead;
    if (horizon - kPacedLookAhead / 2 <= engine.horizon.load(std::memory_order_relaxed))
        return;
    {
        const std::lock_guard guard{engine.lock};
        engine.horizon.store(horizon, std::memory_order_release);
        if (engine.heldBack == 0)
            return;
    }
    engine.wake.notify_all();
}

// Lets go of the engine, freeing it if no one else holds it.
void LetGo(SampleEngine* engine)
{
    if (engine->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete engine;
}

// A worker's pictures, until the engine ends.
void WorkForPictures(SampleEngine& engine, ThreadFigures& own)
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock guard{engine.lock};
            // A worker the system ran late, after its picture had ended, waits for the next call.
            engine.wake.wait(guard, [&] {
                return engine.ending || (engine.wokenFor == engine.pictures && engine.wokenFor != seen);
            });
            if (engine.ending)
                return;
            seen = engine.wokenFor;
            ++engine.busy;
        }
        do {
            if (engine.laneKernel != nullptr) {
                CountOnWorkerLanes(engine, own);
            } else {
                OrderCursor cursor;
                while (CountNextInScalar(engine, cursor, own)) {
                }
            }
        } while (WaitForHorizon(engine));
        const std::lock_guard guard{engine.lock};
        if (--engine.busy == 0)
            engine.idle.notify_all();
    }
}

void RunWorker(SampleEngine& engine, ThreadFigures& own)
{
    WorkForPictures(engine, own);
    LetGo(&engine);
}

// Starts the workers, as many as the system lets it (down to none), and says how many count.
void StartWorkers(SampleEngine& engine)
{
    engine.workersTried = true;
    engine.workers.reserve(static_cast<size_t>(engine.workersAskedFor));
    for (size_t worker = 1; worker <= static_cast<size_t>(engine.workersAskedFor); ++worker) {
        std::function<void()> work = [&engine, &own = engine.figures[worker]] { RunWorker(engine, own); };
        try {
            engine.workers.push_back(engine.startThread != nullptr ? engine.startThread(std::move(work))
                                                                   : std::thread(std::move(work)));
        } catch (const std::system_error&) {
            break;  // the system starts no more threads: count with those it started
        }
    }
    engine.holders.fetch_add(static_cast<int>(engine.workers.size()), std::memory_order_relaxed);
    if (engine.workersStarted)
        engine.workersStarted(CountingThreads(engine));
}

// Wakes the workers (starting them the first time) once a picture's expected work, or the work the
// renderer has done in it, is worth it.
void WakeWorkersIfWorthIt(SampleEngine& engine)
{
    if (engine.workersAskedFor == 0 || engine.workersAwake)
        return;
    if (engine.expectedWork < engine.wakeWork && engine.figures[0].iterations < engine.wakeWork)
        return;
    if (!engine.workersTried)
        StartWorkers(engine);
    if (engine.workers.empty())
        return;
    engine.workersAwake = true;
    {
        const std::lock_guard guard{engine.lock};
        engine.table.shared = true;
        engine.wokenFor = engine.pictures;
    }
    engine.wake.notify_all();
}

// What the renderer's lanes take besides the sample it waits for.
enum class RendererTakes {
    Nothing,
    OrderNext,  // the order's next unknown samples, which the walk needs soon
    OrderLast,  // the order's last unknown samples, which the walk needs last
};

// The renderer takes the order's last samples only while this many positions lie between them and the
// workers' next: fourteen workers take as many in about 0.6 ms, time for its lanes to end any point they
// hold (32767 iterations on a lane take 0.5 ms) before the workers come there and the picture ends.
constexpr int32_t kRendererMargin = 4096;

// Claims the order's last unknown sample that is far enough ahead of the workers; false when none is.
bool TakeLastToCount(SampleEngine& engine, LanePoint& point)
{
    while (engine.rendererBack > engine.next.load(std::memory_order_relaxed) + kRendererMargin) {
        const int index = engine.table.toCount[--engine.rendererBack];
        if (ClaimSample(engine.table, index)) {
            NoteClaimed(engine.figures[0]);
            point = PointOfSample(engine.table, index);
            return true;
        }
    }
    return false;
}

// The renderer's lanes, while it waits for one sample: they take it first if the renderer has just
// claimed it, then others as `takes` says, and stop as soon as it is published, by them or by a
// worker. They end early, the sample still unpublished, only when they have nothing to count.
struct RendererWait {
    SampleEngine& engine;
    int index;
    bool pending;  // claimed, not yet on a lane
    RendererTakes takes;
};

bool AwaitedIsPublished(void* context)
{
    const auto& self = *static_cast<RendererWait*>(context);
    return IsPublished(self.engine.table.counts[self.index].load(std::memory_order_acquire));
}

void CountOnRendererLanes(SampleEngine& engine, int index, bool pending, RendererTakes takes)
{
    RendererWait wait{engine, index, pending, takes};
    const LaneSource source{&wait,
                            [](void* context, LanePoint& point) {
                                auto& self = *static_cast<RendererWait*>(context);
                                SampleEngine& on = self.engine;
                                if (!self.pending) {
                                    if (self.takes == RendererTakes::OrderNext)
                                        return TakeNextToCount(on, on.rendererCursor, on.figures[0], point);
                                    return self.takes == RendererTakes::OrderLast && TakeLastToCount(on, point);
                                }
                                self.pending = false;
                                point = PointOfSample(on.table, self.index);
                                return true;
                            },
                            [](void* context, int32_t id, int32_t iterations, const EscapeOrbit&) {
                                FinishSample(static_cast<RendererWait*>(context)->engine.table, id, iterations);
                                return AwaitedIsPublished(context);
                            },
                            AwaitedIsPublished, false};
    LaneTally tally;
    engine.laneKernel(engine.rendererLaneSet, source, engine.iterationLimit, tally);
    engine.figures[0].iterations += tally.iterations;
}

// With this many workers awake, the renderer's lanes take the order's last samples instead of its next:
// a next sample on its lanes holds up the walk when the walk reaches it, and so many workers would
// have had it sooner; the last ones the walk needs only at the end (the boundary view: 11.4 to 10.9 ms
// against waiting on fifteen threads, 16.6 to 15.3 ms on ten with cores to spare). With fewer, its
// help with the next ones is worth more (the boundary view whole, here: the same time at 4 and 8
// threads, 59 to 41 ms at 15).
constexpr size_t kWorkersThatNeedNoHelp = 8;

// What the renderer's lanes take while they count. Kept to the wall clock, the workers count only
// near the walk, and so does the renderer.
RendererTakes RendererShare(const SampleEngine& engine)
{
    if (!engine.workersAwake || engine.workers.size() < kWorkersThatNeedNoHelp)
        return RendererTakes::OrderNext;
    return engine.paced ? RendererTakes::Nothing : RendererTakes::OrderLast;
}

bool OnRendererLanes(const SampleEngine& engine, int index)
{
    for (int lane = 0; lane < kLanes; ++lane)
        if (engine.rendererLaneSet.busy[lane] && engine.rendererLaneSet.id[lane] == index)
            return true;
    return false;
}

// The renderer's move for a sample not yet published: it counts it if no one has it, or counts
// others while a worker has it, or else waits. Returns the sample's state after.
int32_t CountOrAwait(SampleEngine& engine, int index, int32_t state)
{
    std::atomic<int32_t>& sample = engine.table.counts[index];
    const bool claimed = state == kUnknown && ClaimSample(engine.table, index);
    if (state == kUnknown && !claimed) {
        if (MirrorIsCounting(engine.table, index))  // its count comes with the mirror row's
            CountOrAwait(engine, MirrorOf(engine.table, index), kCounting);
        return sample.load(std::memory_order_acquire);  // or a worker claimed it meanwhile
    }
    ThreadFigures& own = engine.figures[0];
    if (claimed)
        NoteClaimed(own);
    WakeWorkersIfWorthIt(engine);
    const RendererTakes takes = RendererShare(engine);
    if (engine.laneKernel != nullptr && (takes != RendererTakes::Nothing || claimed || OnRendererLanes(engine, index)))
        CountOnRendererLanes(engine, index, claimed, takes);
    else if (claimed)
        CountInScalar(engine, own, PointOfSample(engine.table, index));
    else if (takes == RendererTakes::OrderNext && CountNextInScalar(engine, engine.rendererCursor, own))
        return sample.load(std::memory_order_acquire);
    state = sample.load(std::memory_order_acquire);
    return IsPublished(state) ? state : WaitForSample(engine.table, index);
}

int16_t TakeSampleAt(SampleEngine& engine, int index)
{
    for (;;) {
        int32_t state = engine.table.counts[index].load(std::memory_order_acquire);
        if (!IsPublished(state))
            state = CountOrAwait(engine, index, state);
        if (state == kEscapeOverflow)
            AbortWithError(kErrorFloatingPointOverflow, kAtNarrowing);
        if (state >= 0)
            return static_cast<int16_t>(state);
    }
}

// A picture kept to the wall clock waits most of its time; its workers count only what the renderer
// will need soon, and rest meanwhile.
void HoldWorkersNear(SampleEngine& engine)
{
    engine.positionInToCount.resize(kSampleCount);
    for (int32_t position = 0; position < static_cast<int32_t>(engine.table.toCount.size()); ++position)
        engine.positionInToCount[engine.table.toCount[position]] = position;
    engine.horizon.store(kPacedLookAhead, std::memory_order_relaxed);
}

// The picture's table, with no worker at work (none is woken before its first sample).
[[gnu::noinline]] void SetUpTable(SampleEngine& engine)
{
    engine.tableIsSetUp = true;
    if (engine.countsToStore)
        StoreCountedSamples(engine.table, engine.cache);
    engine.countsToStore = false;
    SetUpPicture(engine.table, engine.cache, engine.order, engine.view, engine.iterationLimit);
    engine.rendererLaneSet = LaneSet{};  // what they held belongs to an earlier picture
    engine.rendererCursor = OrderCursor{};
    engine.rendererBack = static_cast<int32_t>(engine.table.toCount.size());
    engine.next.store(0, std::memory_order_relaxed);
    engine.horizon.store(kNoHorizon, std::memory_order_relaxed);
    // Without a picture at this limit to go by, as if every sample ran to the limit.
    const int16_t limit = engine.iterationLimit;
    const double perSample =
        engine.iterationsLimitSeen == limit ? engine.iterationsPerSample : static_cast<double>(limit);
    engine.expectedWork = static_cast<int64_t>(perSample * static_cast<double>(engine.table.toCount.size()));
    engine.countedAtStart = SamplesCounted(engine);
    if (engine.paced)
        HoldWorkersNear(engine);
}

// Before every sample the walk takes: the look inline, the set-up once (a call for every sample cost
// the 400 pans at limit 100 a tenth of their time).
void SetUpIfNeeded(SampleEngine& engine)
{
    if (!engine.tableIsSetUp) [[unlikely]]
        SetUpTable(engine);
}

// A picture's start, once the last one's workers have stopped; its table is set up at its first sample.
void BeginPicture(SampleEngine& engine, const ViewState& view, int16_t iterationLimit)
{
    std::unique_lock guard{engine.lock};
    engine.idle.wait(guard, [&] { return engine.busy == 0; });
    ++engine.pictures;
    engine.view = view;
    engine.iterationLimit = iterationLimit;
    engine.tableIsSetUp = false;
    engine.paced = false;
    engine.stop.store(false, std::memory_order_relaxed);
    engine.workersAwake = false;
    engine.table.shared = false;
}

// A picture's end: stops the workers, returns once every one has stopped, and notes its counts to store.
void EndPicture(SampleEngine& engine)
{
    engine.stop.store(true, std::memory_order_release);
    std::unique_lock guard{engine.lock};
    // The workers the horizon holds back; the resting ones sleep on (waking them all for nothing
    // after every picture cost more than a cheap picture).
    if (engine.heldBack > 0)
        engine.wake.notify_all();
    engine.idle.wait(guard, [&] { return engine.busy == 0; });
    if (!engine.tableIsSetUp)
        return;  // it took no sample
    engine.countsToStore = true;
    int64_t iterations = 0;
    for (ThreadFigures& figures : engine.figures) {
        iterations += figures.iterations;
        figures.iterations = 0;
    }
    engine.iterationsRun += iterations;
    const int64_t counted = SamplesCounted(engine) - engine.countedAtStart;
    engine.countedAtStart += counted;
    if (counted > 0) {
        engine.iterationsPerSample = static_cast<double>(iterations) / static_cast<double>(counted);
        engine.iterationsLimitSeen = engine.iterationLimit;
    }
}

// Ends the picture however RenderPicture leaves it.
struct PictureEnd {
    SampleEngine& engine;
    ~PictureEnd() { EndPicture(engine); }
};

}  // namespace

void SampleEngineEnd::operator()(SampleEngine* engine) const
{
    {
        // The large buffers go back to the system while the workers rest: given back while their
        // threads end, each unmapping waited on theirs (0.3 to 1.3 ms on fifteen threads).
        std::unique_lock guard{engine->lock};
        engine->idle.wait(guard, [&] { return engine->busy == 0; });
        FreeCountCache(engine->cache);
        FreeSampleTable(engine->table);
        std::vector<int32_t>().swap(engine->order);
        std::vector<int32_t>().swap(engine->positionInToCount);
        engine->ending = true;
        engine->stop.store(true);
    }
    engine->wake.notify_all();
    // Neither the workers' leaving nor their threads' end is waited for: fourteen threads ending at
    // once, each giving its stack back to the system, took 1.3 to 1.8 ms, and waking them to leave
    // 0.15 to 0.25 ms.
    for (std::thread& worker : engine->workers)
        worker.detach();
    LetGo(engine);
}

SampleEngineOwner StartSampleEngine(int threads, LaneKernel laneKernel, StartThread start, WorkersStarted started)
{
    SampleEngineOwner owner{new SampleEngine};
    SampleEngine& engine = *owner;
    engine.order = SampleOrder();
    AllocateCountCache(engine.cache);
    AllocateSampleTable(engine.table);
    engine.laneKernel = laneKernel;
    engine.figures = std::vector<ThreadFigures>(static_cast<size_t>(std::max(threads, 1)));
    engine.workersAskedFor = static_cast<int>(engine.figures.size()) - 1;
    engine.startThread = start;
    engine.workersStarted = std::move(started);
    return owner;
}

void StartWorkersNow(SampleEngine& engine)
{
    if (engine.workersAskedFor > 0 && !engine.workersTried)
        StartWorkers(engine);
}

int CountingThreads(const SampleEngine& engine) { return static_cast<int>(engine.workers.size()) + 1; }

void AlwaysWakeWorkers(SampleEngine& engine) { engine.wakeWork = 0; }

int64_t SamplesCounted(const SampleEngine& engine)
{
    int64_t counted = 0;
    for (const ThreadFigures& figures : engine.figures)
        counted += figures.counted.load(std::memory_order_relaxed);
    return counted;
}

int64_t IterationsRun(const SampleEngine& engine) { return engine.iterationsRun; }

void RenderPicture(Runtime& runtime, SampleEngine& engine, const ViewState& view, int16_t iterationLimit)
{
    BeginPicture(engine, view, iterationLimit);
    const bool paced = KeepsToWallClock(runtime.machine);
    engine.paced = paced;
    const PictureEnd end{engine};
    RenderBlocks(
        runtime.machine.graphics,
        [&](int16_t x, int16_t y) {
            SetUpIfNeeded(engine);
            const int index = SampleIndex(x, y);
            const int32_t state = engine.table.counts[index].load(std::memory_order_acquire);
            if (state >= 0)
                return static_cast<int16_t>(state);
            if (paced)
                MoveHorizon(engine, index);
            return TakeSampleAt(engine, index);
        },
        [&] {
            const bool waiting = KeyWaiting(runtime);
            if (waiting)
                engine.stop.store(true, std::memory_order_release);
            return waiting;
        },
        MachineClockOf(runtime.machine));
}
