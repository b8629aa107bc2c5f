#pragma once

// The program: the prompt for the iteration limit, then the loop of drawing and obeying keys. It runs
// on the emulated PC, on the caller's thread; when it ends it marks the machine ended and returns the
// exit code.

#include <functional>
#include <optional>

#include "core/view.h"
#include "engine/lanes.h"
#include "machine/machine.h"
#include "picture/render.h"

// What the front-end hands the program about this computer.
struct ProgramSettings {
    int threads = 1;  // threads that count samples, the program's own included
    // The vector lanes the engine counts on (nullptr: none, the scalar kernel counts); unset, the
    // fastest this processor runs.
    std::optional<LaneKernel> lanes{};
    // When set, every sample is counted by it as the walk reaches it, without the engine: for the
    // reference runs that tests and golden tables are made from.
    SampleCount straightforwardCount = nullptr;
    // Told once, when the engine starts its workers (at the first picture worth waking them for),
    // how many threads count: fewer than asked when the system would start no more.
    std::function<void(int counting)> countingThreads = nullptr;
    // Told on the program's thread as each picture begins, the view it draws and the iteration limit.
    std::function<void(const ViewState& view, int16_t iterationLimit)> pictureView = nullptr;
};

int RunProgram(Machine& machine, const ProgramSettings& settings);
