#pragma once

// The samples of a picture counted ahead of the renderer, each distinct one once. The renderer walks
// the blocks in order, asks the keyboard before each, and takes its two samples from here, counting a
// sample itself when no one has it yet and, while a worker counts the one it needs, the next ones of
// the walk's order (with many workers, its last ones). Worker threads wake at the first sample a
// picture must count, and only when the picture's expected work is worth waking them for; they count
// the samples in the order the walk first needs them. A waiting key stops the workers too. Counts are
// kept across pictures: a pan keeps the last picture's at the same plane offsets, and the count cache
// keeps the rest. Everything is allocated when the engine starts, once per run; the workers start at
// the first picture that wakes them.

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "core/view.h"
#include "engine/lanes.h"
#include "runtime/runtime.h"

struct SampleEngine;

// Stops the workers; the engine is freed by the last of them to leave it, or here if none is left.
struct SampleEngineEnd {
    void operator()(SampleEngine* engine) const;
};
using SampleEngineOwner = std::unique_ptr<SampleEngine, SampleEngineEnd>;

// Starts a thread running work, as std::thread does (the default); a test's may fail as the system may.
using StartThread = std::thread (*)(std::function<void()> work);

// Told the threads that count once the workers have been started.
using WorkersStarted = std::function<void(int counting)>;

// Allocates everything; threads - 1 workers start at the first picture worth waking them for, or as
// many as the system lets it start (down to none; then started says so); with none the renderer
// counts every sample itself. With a vector kernel (by default the one this processor runs), the
// workers and the renderer count on its lanes (the renderer on lanes it keeps filled with the samples
// it takes next); otherwise (nullptr) a sample is counted alone.
SampleEngineOwner StartSampleEngine(int threads, LaneKernel laneKernel = VectorLaneKernel(),
                                    StartThread start = nullptr, WorkersStarted started = nullptr);

// Starts the workers at once instead of at the first picture that wakes them: for benchmarks that
// time pictures rather than a run's start.
void StartWorkersNow(SampleEngine& engine);

// The threads that count: the renderer and the workers started so far.
int CountingThreads(const SampleEngine& engine);

// The workers wake for every picture that counts a sample, however cheap: for tests of the workers.
void AlwaysWakeWorkers(SampleEngine& engine);

// The progressive renderer with its samples from the engine: the same bytes as
// RenderPictureStraightforward, and the same charges to the machine's clock, in the walk's order. A
// sample whose iteration overflowed ends the program with run-time error 205 when the walk reaches
// it. Kept to the wall clock, the workers count only a little ahead of the renderer.
void RenderPicture(Runtime& runtime, SampleEngine& engine, const ViewState& view, int16_t iterationLimit);

// Samples whose iteration began (not found in the cache) over the run.
int64_t SamplesCounted(const SampleEngine& engine);

// The iterations the kernels ran for the samples of the pictures ended so far (a periodic orbit's up
// to where its cycle was found; a point a stopped picture gave up is not in it).
int64_t IterationsRun(const SampleEngine& engine);
