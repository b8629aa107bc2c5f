// Pictures kept to the wall clock at a pace: the wall time each takes against the time the machine's
// clock gives it (the counter wall/model, 1 when they agree), and the processor time the drawing
// thread used meanwhile (cpu/wall: the rest of the time it waited). One benchmark iteration is one
// picture, the default view, drawn through the sample engine with every core. Each preset is run in
// its own proportions sped up to many iterations a second, so its picture takes a fraction of a
// second and its block lengths are the preset's in miniature.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "engine/sample_engine.h"
#include "picture/frame.h"

namespace {

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void DrawKeptToTheWall(benchmark::State& state, int16_t limit, const PaceCosts& pace)
{
    auto machine = std::make_unique<Machine>();
    Runtime runtime{*machine};
    SetPace(*machine, pace);
    KeepToWallClock(*machine, true);
    ViewState view;
    ResetView(view);
    const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    SampleEngineOwner engine = StartSampleEngine(threads);
    double wall = 0;
    double model = 0;
    double cpu = 0;
    for (auto _ : state) {
        ClearScreen(machine->graphics);
        AlignClockWithWall(*machine);
        const int64_t start = ClockPicoseconds(*machine);
        const double cpuStart = ThreadSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        RenderPicture(runtime, *engine, view, limit);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        cpu += ThreadSeconds() - cpuStart;
        model += static_cast<double>(ClockPicoseconds(*machine) - start) * 1e-12;
    }
    state.counters["wall/model"] = wall / model;
    state.counters["drawing cpu/wall"] = cpu / wall;
    state.counters["model_s"] = model / static_cast<double>(state.iterations());
}

// Arguments: the limit, and the pace as iterations per second.
void PacedPicture(benchmark::State& state)
{
    DrawKeptToTheWall(state, static_cast<int16_t>(state.range(0)), *PaceNamed(std::to_string(state.range(1))));
}

// The preset (its place in kPacePresets) in its own proportions at the given iterations per second.
// Arguments: the limit, and iterations per second.
void PresetPicture(benchmark::State& state, size_t preset)
{
    PacePreset faster = kPacePresets[preset];
    faster.cyclesPerSecond = faster.cycles.iteration * state.range(1);
    DrawKeptToTheWall(state, static_cast<int16_t>(state.range(0)), CostsOfPreset(faster));
}

BENCHMARK(PacedPicture)
    ->ArgNames({"limit", "rate"})
    ->Args({1, 1'000'000})
    ->Args({100, 10'000'000})
    ->Args({300, 9'121})  // the 386 model's rate: 5.5 min
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// One benchmark a preset, named by it: limit 100 at 10 million iterations a second.
const bool kPresetPicturesRegistered = [] {
    for (size_t preset = 0; preset < kPacePresets.size(); ++preset) {
        benchmark::RegisterBenchmark(("PresetPicture/" + std::string{kPacePresets[preset].name}).c_str(),
                                     [preset](benchmark::State& state) { PresetPicture(state, preset); })
            ->ArgNames({"limit", "rate"})
            ->Args({100, 10'000'000})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    return true;
}();

}  // namespace
