// The escape count over the 64,000 pixels of the default view, on the software arithmetic and on the
// x87. One benchmark iteration is one whole picture; "iterations" counts the passes of z <- z^2 + c
// (summed from the raw counts, not the colour indices), so its rate is iterations per second.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/escape_count.h"
#include "core/view.h"
#include "tests/support/x87_extended.h"

namespace {

using IterationCount = int32_t (*)(const ViewState&, int16_t, int16_t, int16_t);

void Picture(benchmark::State& state, IterationCount count)
{
    const ViewState view;
    const auto limit = static_cast<int16_t>(state.range(0));
    int64_t iterations = 0;
    for (auto _ : state) {
        for (int16_t y = -100; y < 100; ++y)
            for (int16_t x = -160; x < 160; ++x)
                iterations += count(view, limit, x, y);
    }
    state.counters["iterations"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 64000, benchmark::Counter::kIsRate);
}

void Software(benchmark::State& state) { Picture(state, EscapeIterationsSoftware); }

void Hardware(benchmark::State& state)
{
    if (!kHostHasX87) {
        state.SkipWithError("no x87 on this machine");
        return;
    }
    Picture(state, EscapeIterationsX87);
}

// A picture at limit 32767 takes seconds: one of each is enough.
BENCHMARK(Software)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Software)->Arg(32767)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Hardware)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Hardware)->Arg(32767)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
