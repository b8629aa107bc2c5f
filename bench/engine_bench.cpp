// Complete pictures drawn the straightforward way (every sample of every pass counted by EscapeCount)
// and through the sample engine, side by side: the default view at limits 100, 1000 and 32767, a
// boundary view six zooms deep at 32767, and ten pans in a row after a complete picture at 32767.
// One benchmark iteration is one picture; the engine starts with an empty cache for each (its start
// is not timed) except in the pan benchmark, where the pans reuse the first picture's counts. The
// kernel benchmark gives exact iterations per second on one thread: over the points of the boundary
// view that escape, so every iteration counted was run.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/escape_count.h"
#include "engine/fast_count.h"
#include "engine/sample_engine.h"
#include "frontends/host.h"
#include "picture/render.h"
#include "tests/support/view_case.h"
#include "tests/support/x87_extended.h"

namespace {

// The limit of each picture is the benchmark's argument.
constexpr ViewCase kDefault{"default", 0, 0, 0, 0, 0};
constexpr ViewCase kBoundary{"boundary", 6, 0, 2384, -320, 0};  // c = -0.745 + 0.1i at the centre, the seahorse valley

struct Screen {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    Platform platform{*machine};
};

void Straightforward(benchmark::State& state, ViewCase at)
{
    const ViewState view = MakeView(at);
    const auto limit = static_cast<int16_t>(state.range(0));
    Screen screen;
    for (auto _ : state)
        RenderPictureStraightforward(screen.platform, view, limit, EscapeCountX87);
}

void Engine(benchmark::State& state, ViewCase at)
{
    const ViewState view = MakeView(at);
    const auto limit = static_cast<int16_t>(state.range(0));
    const auto threads = static_cast<int>(state.range(1));
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        SampleEngineOwner engine = StartSampleEngine(threads);
        state.ResumeTiming();
        RenderPicture(screen.platform, *engine, view, limit);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
}

// A complete picture at 32767 (not timed), then ten pans of 50 pixels to the right, each drawn completely.
void EnginePans(benchmark::State& state)
{
    const auto threads = static_cast<int>(state.range(0));
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        SampleEngineOwner engine = StartSampleEngine(threads);
        ViewState view = MakeView(kDefault);
        RenderPicture(screen.platform, *engine, view, 32767);
        state.ResumeTiming();
        for (int pan = 0; pan < 10; ++pan) {
            PanBy(view, 50, 0);
            RenderPicture(screen.platform, *engine, view, 32767);
        }
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    state.counters["per pan"] =
        benchmark::Counter(10.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void FastKernel(benchmark::State& state)
{
    const ViewState view = MakeView(kBoundary);
    const EscapeView escape = SetUpEscapeView(view, 32767);
    struct Point {
        int16_t planeX;
        int16_t planeY;
    };
    std::vector<Point> escaping;
    int64_t perPass = 0;
    for (int16_t y = -100; y < 100; y = static_cast<int16_t>(y + 2)) {
        for (int16_t x = -160; x < 160; x = static_cast<int16_t>(x + 2)) {
            const Point point{PlaneOffset(x, view.panX), PlaneOffset(y, view.panY)};
            const int32_t n = EscapeIterationsFast(escape, point.planeX, point.planeY);
            if (n < 32767) {
                escaping.push_back(point);
                perPass += n;
            }
        }
    }
    for (auto _ : state)
        for (const Point& point : escaping)
            benchmark::DoNotOptimize(EscapeIterationsFast(escape, point.planeX, point.planeY));
    state.counters["iterations"] =
        benchmark::Counter(static_cast<double>(perPass), benchmark::Counter::kIsIterationInvariantRate);
}

std::string ProcessorName()
{
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown";
}

const bool kContext = [] {
    benchmark::AddCustomContext("processor", ProcessorName());
    benchmark::AddCustomContext("engine threads (MANDEL48_THREADS or one per core)",
                                std::to_string(ReadHostSettings("mandel48-bench").threads));
    return true;
}();

const int64_t kAllThreads = ReadHostSettings("mandel48-bench").threads;

BENCHMARK_CAPTURE(Straightforward, Default, kDefault)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Engine, Default, kDefault)
    ->ArgsProduct({{100, 1000, 32767}, {1, kAllThreads}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Straightforward, Default, kDefault)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Engine, Boundary, kBoundary)
    ->ArgsProduct({{32767}, {1, kAllThreads}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Straightforward, Boundary, kBoundary)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EnginePans)->Arg(1)->Arg(kAllThreads)->Unit(benchmark::kMillisecond);
BENCHMARK(FastKernel)->Unit(benchmark::kMillisecond);

}  // namespace
