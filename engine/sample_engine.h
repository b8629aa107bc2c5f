#pragma once

// The samples of a picture counted ahead of the renderer, each distinct one once. Worker threads
// count the samples in the order the renderer's walk first needs them; the renderer still walks the
// blocks in order, asks the keyboard before each, and takes its two samples from here, counting a
// sample itself when no worker has it yet. A waiting key stops the workers too. Counts are kept
// across pictures in the count cache. Everything is allocated when the engine starts, once per run.

#include <cstdint>
#include <memory>

#include "core/view.h"
#include "platform/platform.h"

struct SampleEngine;

// Stops and joins the workers, then frees the engine.
struct SampleEngineEnd {
    void operator()(SampleEngine* engine) const;
};
using SampleEngineOwner = std::unique_ptr<SampleEngine, SampleEngineEnd>;

// Allocates everything and starts threads - 1 workers; with 1 the renderer counts every sample itself.
// Where the processor has a vector kernel, the workers count on its lanes, and so does a renderer
// without workers (on lanes it keeps filled with the samples it takes next); otherwise, and for a
// renderer with workers, a sample is counted alone.
SampleEngineOwner StartSampleEngine(int threads);

// The progressive renderer with its samples from the engine: the same bytes as
// RenderPictureStraightforward. A sample whose iteration overflowed ends the program with run-time
// error 205 when the walk reaches it.
void RenderPicture(Platform& platform, SampleEngine& engine, const ViewState& view, int16_t iterationLimit);

// The pieces of RenderPicture, for tests and benchmarks: a picture's start (the workers begin), the
// renderer's take of one sample, and the picture's end (returns once every worker has stopped).
void BeginPicture(SampleEngine& engine, const ViewState& view, int16_t iterationLimit);
int16_t TakeSample(SampleEngine& engine, int16_t x, int16_t y);
void EndPicture(SampleEngine& engine);

// Samples whose iteration began (not found in the cache) over the run.
int64_t SamplesCounted(const SampleEngine& engine);
