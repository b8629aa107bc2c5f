#pragma once

// Inside the machine: the clock's state, and what the keyboard tells the clock.

#include <chrono>
#include <condition_variable>

#include "machine/machine.h"

using WallClock = std::chrono::steady_clock;

struct ClockState {
    std::atomic<int64_t> now{0};
    std::atomic<int64_t> iteration{0};
    std::atomic<int64_t> countSetUp{0};
    std::atomic<int64_t> pixelStore{0};
    std::atomic<int64_t> pairStore{0};
    std::atomic<int64_t> keyPoll{0};
    std::atomic<int64_t> modeSwitch{0};
    std::atomic<int64_t> character{0};
    std::atomic<bool> paced{false};  // not the fast pace
    std::atomic<bool> wallClock{false};
    bool programWaits = true;

    std::mutex lock;
    std::condition_variable woken;
    uint64_t wakes = 0;
    WallClock::time_point wallAtAgreement = WallClock::now();
    int64_t clockAtAgreement = 0;
};

// KeepsToWallClock in two loads, for the key test the renderer makes before every block.
inline bool KeptToWallClock(const ClockState& clock)
{
    return clock.wallClock.load(std::memory_order_relaxed) && clock.paced.load(std::memory_order_relaxed);
}

// Ends a KeepPace wait at once (Ctrl-Break: the program is to end; a pace change: it lands at the next
// key poll).
void WakePacedProgram(Machine& machine);
// A front-end's pace change waits to land: the program keeps to no wall clock until it has.
bool PaceChangeWaits(const Machine& machine);
