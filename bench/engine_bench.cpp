// Complete pictures drawn the straightforward way (every sample of every pass counted by EscapeCount)
// and through the sample engine, side by side: the default view at limits 100, 1000 and 32767, a
// boundary view six zooms deep at 32767 (on 1, 2, 4, 8 and all threads), ten pans in a row after a
// complete picture at 32767, and 400 pans at limit 100 (cheap pictures, most samples known). One
// benchmark iteration is one picture; the engine starts with an empty cache for each (its start is
// not timed) except in the pan benchmarks, where the pans reuse the first picture's counts. Rows
// with threads give wall time and the whole process's CPU time, so idle or spinning workers show, and
// every picture row the iterations its kernels ran ("iterations run": fewer where cycles are found
// sooner, with every count the same). The kernel benchmarks give exact iterations per second on one thread, scalar and
// on the vector lanes: over the points of the boundary view that escape, so every iteration counted was run.
// The floor rows give what no check of repeated states can beat (the trapping regions do): the
// iterations to each sample's first repeated state.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/escape_count.h"
#include "engine/fast_count.h"
#include "engine/lanes.h"
#include "engine/sample_engine.h"
#include "frontends/session/host_settings.h"
#include "picture/render.h"
#include "tests/support/view_case.h"
#include "tests/support/x87_extended.h"

namespace {

// The limit of each picture is the benchmark's argument.
constexpr ViewCase kDefault{"default", 0, 0, 0, 0, 0};
constexpr ViewCase kBoundary{"boundary", 6, 0, 2384, -320, 0};  // c = -0.745 + 0.1i at the centre, the seahorse valley

// The kernels' iterations a benchmark iteration ran (a periodic orbit's up to where its cycle was found).
void CountIterationsRun(benchmark::State& state, int64_t iterations)
{
    state.counters["iterations run"] =
        benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kAvgIterations);
}

struct Screen {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    Runtime runtime{*machine};
};

void Straightforward(benchmark::State& state, ViewCase at)
{
    const ViewState view = MakeView(at);
    const auto limit = static_cast<int16_t>(state.range(0));
    Screen screen;
    for (auto _ : state)
        RenderPictureStraightforward(screen.runtime, view, limit, EscapeIterationsX87);
}

void Engine(benchmark::State& state, ViewCase at)
{
    const ViewState view = MakeView(at);
    const auto limit = static_cast<int16_t>(state.range(0));
    const auto threads = static_cast<int>(state.range(1));
    Screen screen;
    int64_t iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SampleEngineOwner engine = StartSampleEngine(threads);
        StartWorkersNow(*engine);  // a run starts them once, at its first picture that needs them
        state.ResumeTiming();
        RenderPicture(screen.runtime, *engine, view, limit);
        state.PauseTiming();
        iterations += IterationsRun(*engine);
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    CountIterationsRun(state, iterations);
}

// A complete picture at 32767 (not timed), then ten pans of 50 pixels to the right, each drawn completely.
void EnginePans(benchmark::State& state)
{
    const auto threads = static_cast<int>(state.range(0));
    Screen screen;
    int64_t iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SampleEngineOwner engine = StartSampleEngine(threads);
        StartWorkersNow(*engine);  // a run starts them once, at its first picture that needs them
        ViewState view = MakeView(kDefault);
        RenderPicture(screen.runtime, *engine, view, 32767);
        const int64_t before = IterationsRun(*engine);
        state.ResumeTiming();
        for (int pan = 0; pan < 10; ++pan) {
            PanBy(view, 50, 0);
            RenderPicture(screen.runtime, *engine, view, 32767);
        }
        state.PauseTiming();
        iterations += IterationsRun(*engine) - before;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    CountIterationsRun(state, iterations);
    state.counters["per pan"] =
        benchmark::Counter(10.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A complete picture at limit 100 (not timed), then 400 pans of 50 pixels to the right, each drawn
// completely: pictures whose samples are mostly known.
void EngineCheapPans(benchmark::State& state)
{
    constexpr int kPans = 400;
    const auto threads = static_cast<int>(state.range(0));
    Screen screen;
    int64_t iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SampleEngineOwner engine = StartSampleEngine(threads);
        StartWorkersNow(*engine);  // a run starts them once, at its first picture that needs them
        ViewState view = MakeView(kDefault);
        RenderPicture(screen.runtime, *engine, view, 100);
        const int64_t before = IterationsRun(*engine);
        state.ResumeTiming();
        for (int pan = 0; pan < kPans; ++pan) {
            PanBy(view, 50, 0);
            RenderPicture(screen.runtime, *engine, view, 100);
        }
        state.PauseTiming();
        iterations += IterationsRun(*engine) - before;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    CountIterationsRun(state, iterations);
    state.counters["per pan"] =
        benchmark::Counter(kPans, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The points of the boundary view that escape (every other column and row).
struct EscapingPoints {
    std::vector<LanePoint> points;
    int64_t iterations = 0;  // in one pass over them
};

EscapingPoints BoundaryEscapingPoints()
{
    const ViewState view = MakeView(kBoundary);
    const EscapeView escape = SetUpEscapeView(view, 32767);
    EscapingPoints escaping;
    for (int16_t y = -100; y < 100; y = static_cast<int16_t>(y + 2)) {
        for (int16_t x = -160; x < 160; x = static_cast<int16_t>(x + 2)) {
            const Extended cRe = PlaneCoordinate(escape.widthX, PlaneOffset(x, view.panX));
            const Extended cIm = PlaneCoordinate(escape.widthY, PlaneOffset(y, view.panY));
            const int32_t n = EscapeIterationsOfPoint(cRe, cIm, 32767);
            if (n < 32767) {
                escaping.points.push_back(LanePoint{cRe, cIm, static_cast<int32_t>(escaping.points.size())});
                escaping.iterations += n;
            }
        }
    }
    return escaping;
}

void FastKernel(benchmark::State& state)
{
    const EscapingPoints escaping = BoundaryEscapingPoints();
    for (auto _ : state)
        for (const LanePoint& point : escaping.points)
            benchmark::DoNotOptimize(EscapeIterationsOfPoint(point.cRe, point.cIm, 32767));
    state.counters["iterations"] =
        benchmark::Counter(static_cast<double>(escaping.iterations), benchmark::Counter::kIsIterationInvariantRate);
}

// The same points on each set of vector lanes. Kept full, the lanes take the points over and over, and
// one benchmark iteration ends once as many points have ended as there are: no lane waits idle for
// the last long point, as in a picture's middle. In one pass (as a picture's last samples) the lanes
// empty at its end. "occupancy" is the share of the vector's lane steps that counted a point, "scalar
// share" the part of the iterations that the scalar kernel ran for steps the lanes could not decide.
struct KernelRun {
    const std::vector<LanePoint>& points;
    size_t next = 0;
    size_t ended = 0;
    bool cycle = false;
};

void LaneKernel(benchmark::State& state, const char* name, bool keptFull)
{
    const NamedLaneKernel* lanes = LaneKernelNamed(name);
    if (lanes == nullptr || lanes->kernel == nullptr) {
        state.SkipWithError(lanes == nullptr ? "not in this build" : "this processor lacks it");
        return;
    }
    const EscapingPoints escaping = BoundaryEscapingPoints();
    KernelRun run{escaping.points, 0, 0, keptFull};
    const LaneSource source{&run,
                            [](void* context, LanePoint& point) {
                                auto& self = *static_cast<KernelRun*>(context);
                                if (self.next == self.points.size()) {
                                    if (!self.cycle)
                                        return false;
                                    self.next = 0;
                                }
                                point = self.points[self.next++];
                                return true;
                            },
                            [](void* context, int32_t, int32_t iterations, const EscapeOrbit&) {
                                auto& self = *static_cast<KernelRun*>(context);
                                benchmark::DoNotOptimize(iterations);
                                return ++self.ended == self.points.size();
                            },
                            [](void*) { return false; }};
    auto kept = std::make_unique<LaneSet>();
    LaneTally tally;
    for (auto _ : state) {
        run.ended = 0;
        if (!keptFull) {
            run.next = 0;
            *kept = LaneSet{};
        }
        lanes->kernel(*kept, source, 32767, tally);
    }
    state.counters["iterations"] =
        benchmark::Counter(static_cast<double>(tally.iterations), benchmark::Counter::kIsRate);
    state.counters["occupancy"] =
        static_cast<double>(tally.iterations - tally.scalarIterations) / static_cast<double>(tally.laneSteps);
    state.counters["scalar share"] =
        static_cast<double>(tally.scalarIterations) / static_cast<double>(tally.iterations);
}

// What any check of repeated states could save: each distinct sample of a view (a row and its mirror
// count once, as in the engine) run to its end as the kernels run it ("iterations run", where orbits
// inside a trapping region end sooner still), against the iterations to its first repeated state,
// which no check of states can find sooner ("floor"; an escaping point's count, a point whose states
// do not repeat within the limit the limit). "no repeat" is what the points of the second kind take.
struct FloorSums {
    int64_t run = 0;
    int64_t floor = 0;
    int64_t noRepeat = 0;
};

// One iteration, with the cycle check kept from saving or matching; false once the orbit has escaped.
bool StepPlainly(EscapeOrbit& orbit, Extended cRe, Extended cIm)
{
    orbit.savedR = ~uint64_t{0};  // no narrowed value packs to this
    orbit.savedI = ~uint64_t{0};
    orbit.nextSave = INT32_MAX;
    const int32_t result = ContinueEscapeIterations(orbit, cRe, cIm, 32767, 1);
    return result == kEscapeRunning || result == 32767;  // at the limit, or found inside a region
}

bool SameState(const EscapeOrbit& a, const EscapeOrbit& b) { return a.zr == b.zr && a.zi == b.zi; }

// The iteration at which the orbit first comes back to a state it has been in, or 0 within the limit:
// the cycle's length p by a walker compared with states saved at powers of two (found within 3 times
// the limit if the repeat is within it), then the first m whose state comes back p later.
int32_t FirstRepeat(Extended cRe, Extended cIm, int16_t limit)
{
    EscapeOrbit saved;
    EscapeOrbit walker;
    int32_t period = 0;
    for (int32_t power = 1; period == 0 || !SameState(walker, saved); ++period) {
        if (period == power) {
            saved = walker;
            power *= 2;
            period = 0;
        }
        if (walker.n > 3 * limit || !StepPlainly(walker, cRe, cIm))
            return 0;
    }
    EscapeOrbit behind;
    EscapeOrbit ahead;
    for (int32_t step = 0; step < period; ++step)
        StepPlainly(ahead, cRe, cIm);
    while (!SameState(behind, ahead)) {
        StepPlainly(behind, cRe, cIm);
        StepPlainly(ahead, cRe, cIm);
    }
    return ahead.n <= limit ? ahead.n : 0;
}

FloorSums CycleCheckSums(ViewCase at, int16_t limit)
{
    const ViewState view = MakeView(at);
    const EscapeView escape = SetUpEscapeView(view, limit);
    std::set<std::pair<int16_t, int>> samples;
    FloorSums sums;
    for (int16_t y = -100; y < 100; ++y) {
        for (int16_t x = -160; x < 160; ++x) {
            const int16_t planeX = PlaneOffset(x, view.panX);
            const int16_t planeY = PlaneOffset(y, view.panY);
            if (!samples.emplace(planeX, planeY == INT16_MIN ? planeY : std::abs(planeY)).second)
                continue;
            const Extended cRe = PlaneCoordinate(escape.widthX, planeX);
            const Extended cIm = PlaneCoordinate(escape.widthY, planeY);
            EscapeOrbit end;
            const int32_t iterations = ContinueEscapeIterations(end, cRe, cIm, limit, INT32_MAX);
            sums.run += end.n;
            if (iterations != limit) {
                sums.floor += end.n;
                continue;
            }
            const int32_t repeat = FirstRepeat(cRe, cIm, limit);
            sums.floor += repeat == 0 ? limit : repeat;
            sums.noRepeat += repeat == 0 ? limit : 0;
        }
    }
    return sums;
}

void CycleCheckFloor(benchmark::State& state, ViewCase at)
{
    FloorSums sums;
    for (auto _ : state)
        sums = CycleCheckSums(at, static_cast<int16_t>(state.range(0)));
    state.counters["iterations run"] = static_cast<double>(sums.run);
    state.counters["floor"] = static_cast<double>(sums.floor);
    state.counters["floor share"] = static_cast<double>(sums.floor) / static_cast<double>(sums.run);
    state.counters["no repeat"] = static_cast<double>(sums.noRepeat);
}

// The value of the first line of /proc/cpuinfo that starts with the key.
std::string ProcessorLine(std::string_view key)
{
    std::ifstream info("/proc/cpuinfo");
    for (std::string line; std::getline(info, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown";
}

std::string ProcessorName() { return ProcessorLine("model name"); }

bool ProcessorHas(std::string_view flag)
{
    const std::string flags = " " + ProcessorLine("flags") + " ";
    return flags.find(" " + std::string(flag) + " ") != std::string::npos;
}

const bool kContext = [] {
    benchmark::AddCustomContext("processor", ProcessorName());
    benchmark::AddCustomContext("processor has AVX-512F", ProcessorHas("avx512f") ? "yes" : "no");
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
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Straightforward, Default, kDefault)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Engine, Boundary, kBoundary)
    ->ArgsProduct({{32767}, {1, 2, 4, 8, kAllThreads}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(Straightforward, Boundary, kBoundary)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EnginePans)->Arg(1)->Arg(kAllThreads)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EngineCheapPans)
    ->Arg(1)
    ->Arg(kAllThreads)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(FastKernel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CycleCheckFloor, Default, kDefault)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(CycleCheckFloor, Boundary, kBoundary)->Arg(32767)->Unit(benchmark::kMillisecond)->Iterations(1);
// Each lane set of this build's table: LaneKernel/NAME with its lanes kept full, LaneKernel/NAME/one_pass.
const bool kLaneKernels = [] {
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild()) {
        const std::string name = "LaneKernel/" + std::string{lanes.name};
        benchmark::RegisterBenchmark(name.c_str(), LaneKernel, lanes.name, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/one_pass").c_str(), LaneKernel, lanes.name, false)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
