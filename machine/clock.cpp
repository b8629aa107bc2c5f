// The machine's clock and its pace. The clock is advanced by the program's thread alone; the pace is
// set there too (a front-end's change waits in the keyboard for the program's next keyboard service),
// and its costs are atomics, which a front-end may read at any moment. Keeping to the wall clock is a timed wait under
// the clock's own lock, which a pace change or Ctrl-Break cuts short.

#include "machine/clock.h"

namespace {

using Picoseconds = std::chrono::duration<int64_t, std::pico>;

constexpr auto kRelaxed = std::memory_order_relaxed;

// Behind the wall clock by more than this, the program goes on from where it is rather than rush.
constexpr Picoseconds kMostLag = std::chrono::milliseconds(100);

// Ahead of the wall clock by less than this, the program goes on: a timed wait costs the system's
// timer slack (tens of microseconds) and more, which thousands of short blocks would add up. It waits
// the longer at a later block, so it is never more than this ahead of the wall clock.
constexpr auto kShortestWait = std::chrono::milliseconds(2);

ClockState& Clock(const Machine& machine) { return *machine.clock; }

// Under the lock.
void Agree(ClockState& clock)
{
    clock.wallAtAgreement = WallClock::now();
    clock.clockAtAgreement = clock.now.load(kRelaxed);
}

void Wake(ClockState& clock)
{
    {
        std::lock_guard guard{clock.lock};
        ++clock.wakes;
    }
    clock.woken.notify_all();
}

}  // namespace

void SetPace(Machine& machine, const PaceCosts& costs)
{
    ClockState& clock = Clock(machine);
    clock.iteration.store(costs.iteration, kRelaxed);
    clock.countSetUp.store(costs.countSetUp, kRelaxed);
    clock.pixelStore.store(costs.pixelStore, kRelaxed);
    clock.pairStore.store(costs.pairStore, kRelaxed);
    clock.keyPoll.store(costs.keyPoll, kRelaxed);
    clock.modeSwitch.store(costs.modeSwitch, kRelaxed);
    clock.character.store(costs.character, kRelaxed);
    clock.paced.store(costs != PaceCosts{}, kRelaxed);
    {
        std::lock_guard guard{clock.lock};
        Agree(clock);  // the new pace counts from now
    }
    Wake(clock);
}

PaceCosts CurrentPace(const Machine& machine)
{
    const ClockState& clock = Clock(machine);
    return {clock.iteration.load(kRelaxed), clock.countSetUp.load(kRelaxed), clock.pixelStore.load(kRelaxed),
            clock.pairStore.load(kRelaxed), clock.keyPoll.load(kRelaxed),    clock.modeSwitch.load(kRelaxed),
            clock.character.load(kRelaxed)};
}

bool IsPaced(const Machine& machine) { return Clock(machine).paced.load(kRelaxed); }

int64_t ClockPicoseconds(const Machine& machine) { return Clock(machine).now.load(std::memory_order_acquire); }

namespace {

// Both are times or costs, never negative.
int64_t SaturatedSum(int64_t time, int64_t more)
{
    return time > kLatestClockPicoseconds - more ? kLatestClockPicoseconds : time + more;
}

}  // namespace

void AdvanceClock(Machine& machine, int64_t picoseconds)
{
    std::atomic<int64_t>& now = Clock(machine).now;
    now.store(SaturatedSum(now.load(kRelaxed), picoseconds), std::memory_order_release);
}

void SetClock(Machine& machine, int64_t picoseconds)
{
    Clock(machine).now.store(picoseconds, std::memory_order_release);
}

void KeepToWallClock(Machine& machine, bool keep, bool programWaits)
{
    ClockState& clock = Clock(machine);
    {
        std::lock_guard guard{clock.lock};
        clock.wallClock.store(keep, kRelaxed);
        clock.programWaits = programWaits;
        Agree(clock);
    }
    Wake(clock);
}

bool KeepsToWallClock(const Machine& machine) { return KeptToWallClock(Clock(machine)); }

namespace {

// Under the lock: when the wall clock reaches the machine's clock; now, for a program behind it (which
// is let off when it is more than a moment behind) or less than kShortestWait ahead.
WallClock::time_point Due(ClockState& clock)
{
    const int64_t ahead = clock.now.load(kRelaxed) - clock.clockAtAgreement;
    const WallClock::time_point due =
        clock.wallAtAgreement + std::chrono::duration_cast<WallClock::duration>(Picoseconds{ahead});
    const WallClock::time_point wall = WallClock::now();
    if (due - wall >= kShortestWait)
        return due;
    if (wall - due > kMostLag)
        Agree(clock);
    return wall;
}

}  // namespace

void KeepPace(Machine& machine)
{
    if (!KeepsToWallClock(machine))
        return;
    ClockState& clock = Clock(machine);
    std::unique_lock guard{clock.lock};
    if (!clock.programWaits || PaceChangeWaits(machine))
        return;
    const WallClock::time_point due = Due(clock);
    if (due <= WallClock::now())
        return;  // a timed wait for a moment past would still cost the timer's slack
    const uint64_t wakes = clock.wakes;
    clock.woken.wait_until(guard, due, [&] { return clock.wakes != wakes; });
}

std::chrono::nanoseconds WallTimeUntilClock(Machine& machine)
{
    if (!KeepsToWallClock(machine) || PaceChangeWaits(machine))
        return {};
    ClockState& clock = Clock(machine);
    std::lock_guard guard{clock.lock};
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Due(clock) - WallClock::now());
}

void AlignClockWithWall(Machine& machine)
{
    ClockState& clock = Clock(machine);
    std::lock_guard guard{clock.lock};
    Agree(clock);
}

void WakePacedProgram(Machine& machine) { Wake(Clock(machine)); }
