// The keyboard firmware: the type-ahead ring the front-end fills and the program empties, and the
// break line. The ring, the break hook and the program's waiting state are kept under one lock. The
// program's key test, which the renderer makes before every block, finds an empty ring without it,
// unless the clock keeps to the wall clock or a pace change waits: a key or change that comes then is
// stamped with the machine's time, and under the lock the stamp is later than every test before it.
// A front-end's pace change lands at the program's next keyboard service once the keys waiting at its
// change have been taken, where a key typed then would be met, so that a replay can land it at the
// same place.

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <vector>

#include "machine/clock.h"

struct KeyboardState {
    std::mutex lock;
    std::condition_variable changed;
    std::array<KeyEntry, kTypeAheadCapacity> typeAhead{};
    int head = 0;
    int count = 0;
    bool programWaitsForKey = false;
    // The program's tests for a key since it last took one (the low bits, which only its thread
    // counts), the keys waiting (count, written under the lock) and whether a pace change waits, in one
    // word for the tests made without the lock: a key or change that comes reads the program's count
    // in the same step that tells its tests of it, so that the count it gives is the test before the
    // one that meets it.
    std::atomic<uint64_t> tally{0};
    bool countTests = false;  // set before the program starts: CountKeyTests
    KeyboardObserver observer;
    std::atomic<bool>* breakHook = nullptr;  // the installed Ctrl-Break handler's flag
    int64_t clockAtLastService = -1;         // under the lock: the machine's time at the program's last one
    uint64_t keysTaken = 0;                  // read or flushed, since the start
    // A front-end's changes, in their order, each for the program's next service once keysTaken has
    // reached its count: a replay lands each, so a later one never takes an earlier one's place.
    struct PendingPace {
        PaceCosts costs;
        uint64_t landsAfter;
    };
    std::vector<PendingPace> pendingPaces;
};

constexpr int kTestBits = 40;
constexpr uint64_t kTestsMask = (uint64_t{1} << kTestBits) - 1;
constexpr uint64_t kOneQueued = uint64_t{1} << kTestBits;
constexpr uint64_t kQueuedMask = uint64_t{0xFF} << kTestBits;
constexpr uint64_t kPacePending = uint64_t{1} << (kTestBits + 8);
static_assert(kTypeAheadCapacity < 0x100);

namespace {

// How long the program idles at most before it looks again. A key ends the wait at once, so this only
// decides how often an idle program wakes.
constexpr auto kIdleWait = std::chrono::milliseconds(100);

// The observer is set before the program runs and removed after, so it is read without the lock.
void Observe(Machine& machine, KeyboardCall call)
{
    const KeyboardObserver& observer = machine.keyboard->observer;
    if (observer.beforeCall)
        observer.beforeCall(observer.context, call);
}

// Waits under the lock until a key is waiting, or for a short while when idling; meanwhile the
// front-end sees the program waiting. True when it waited.
bool WaitForKey(KeyboardState& keyboard, std::unique_lock<std::mutex>& lock, KeyboardCall call)
{
    auto keyWaiting = [&] { return keyboard.count > 0; };
    if (keyWaiting())
        return false;
    keyboard.programWaitsForKey = true;
    keyboard.changed.notify_all();
    if (call == KeyboardCall::Idle)
        keyboard.changed.wait_for(lock, kIdleWait, keyWaiting);
    else
        keyboard.changed.wait(lock, keyWaiting);
    keyboard.programWaitsForKey = false;
    return true;
}

// Under the lock: where the program stands for a key or pace change that comes now, its tests counted
// in the tally as it stood before the change.
KeyArrival ArrivalNow(const Machine& machine, const KeyboardState& keyboard, uint64_t tally)
{
    const int64_t now = ClockPicoseconds(machine);
    const bool metAlready = keyboard.clockAtLastService >= now && now < kLatestClockPicoseconds;
    const uint64_t tests = std::min<uint64_t>(tally & kTestsMask, UINT32_MAX);
    return {false, keyboard.programWaitsForKey, keyboard.count, static_cast<uint32_t>(tests),
            metAlready ? now + 1 : now};
}

// Under the lock, at every keyboard service the lock is taken for: a pace change waiting lands, and
// the time is noted for the stamps of what comes later.
void Serve(Machine& machine, KeyboardState& keyboard)
{
    auto landing = keyboard.pendingPaces.begin();
    while (landing != keyboard.pendingPaces.end() && keyboard.keysTaken >= landing->landsAfter)
        SetPace(machine, (landing++)->costs);
    keyboard.pendingPaces.erase(keyboard.pendingPaces.begin(), landing);
    if (keyboard.pendingPaces.empty())
        keyboard.tally.fetch_and(~kPacePending, std::memory_order_relaxed);
    keyboard.clockAtLastService = ClockPicoseconds(machine);
}

KeyArrival QueueKey(const Machine& machine, KeyboardState& keyboard, KeyEntry key)
{
    if (keyboard.count == kTypeAheadCapacity)
        return ArrivalNow(machine, keyboard, keyboard.tally.load(std::memory_order_relaxed));
    KeyArrival arrival = ArrivalNow(machine, keyboard, keyboard.tally.fetch_add(kOneQueued, std::memory_order_acq_rel));
    keyboard.typeAhead[(keyboard.head + keyboard.count) % kTypeAheadCapacity] = key;
    ++keyboard.count;
    keyboard.changed.notify_all();
    arrival.queued = true;
    return arrival;
}

}  // namespace

Machine::Machine() : keyboard(std::make_unique<KeyboardState>()), clock(std::make_unique<ClockState>()) {}

Machine::~Machine() = default;

void CountKeyTests(Machine& machine) { machine.keyboard->countTests = true; }

std::optional<KeyEntry> TestForKey(Machine& machine)
{
    Observe(machine, KeyboardCall::Test);
    KeyboardState& keyboard = *machine.keyboard;
    const uint64_t tally = keyboard.countTests ? keyboard.tally.fetch_add(1, std::memory_order_acq_rel)
                                               : keyboard.tally.load(std::memory_order_acquire);
    if ((tally & ~kTestsMask) == 0 && !KeptToWallClock(*machine.clock))
        return std::nullopt;
    std::lock_guard lock{keyboard.lock};
    Serve(machine, keyboard);
    if (keyboard.count == 0)
        return std::nullopt;
    return keyboard.typeAhead[keyboard.head];
}

KeyEntry ReadKey(Machine& machine)
{
    Observe(machine, KeyboardCall::Read);
    KeyboardState& keyboard = *machine.keyboard;
    std::unique_lock lock{keyboard.lock};
    const bool waited = WaitForKey(keyboard, lock, KeyboardCall::Read);
    Serve(machine, keyboard);
    if (waited)
        AlignClockWithWall(machine);  // the clock stood still while the program waited
    KeyEntry key = keyboard.typeAhead[keyboard.head];
    keyboard.head = (keyboard.head + 1) % kTypeAheadCapacity;
    --keyboard.count;
    ++keyboard.keysTaken;
    const uint64_t tests = keyboard.tally.load(std::memory_order_relaxed) & kTestsMask;
    keyboard.tally.fetch_sub(tests + kOneQueued, std::memory_order_acq_rel);
    return key;
}

void FlushTypeAhead(Machine& machine)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::lock_guard lock{keyboard.lock};
    keyboard.keysTaken += static_cast<uint64_t>(keyboard.count);
    keyboard.tally.fetch_sub(static_cast<uint64_t>(keyboard.count) * kOneQueued, std::memory_order_acq_rel);
    keyboard.head = 0;
    keyboard.count = 0;
}

void WaitIdle(Machine& machine)
{
    Observe(machine, KeyboardCall::Idle);
    KeyboardState& keyboard = *machine.keyboard;
    std::unique_lock lock{keyboard.lock};
    const bool waited = WaitForKey(keyboard, lock, KeyboardCall::Idle);
    Serve(machine, keyboard);
    if (waited)
        AlignClockWithWall(machine);
}

void SetKeyboardObserver(Machine& machine, KeyboardObserver observer) { machine.keyboard->observer = observer; }

KeyArrival TypeKey(Machine& machine, KeyEntry key)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::lock_guard lock{keyboard.lock};
    return QueueKey(machine, keyboard, key);
}

KeyArrival ChangePace(Machine& machine, const PaceCosts& costs)
{
    KeyboardState& keyboard = *machine.keyboard;
    KeyArrival arrival;
    {
        std::lock_guard lock{keyboard.lock};
        keyboard.pendingPaces.push_back({costs, keyboard.keysTaken + static_cast<uint64_t>(keyboard.count)});
        arrival = ArrivalNow(machine, keyboard, keyboard.tally.fetch_or(kPacePending, std::memory_order_acq_rel));
        arrival.queued = true;
    }
    WakePacedProgram(machine);  // a wait kept to the old pace ends at once
    return arrival;
}

bool PaceChangeWaits(const Machine& machine)
{
    return (machine.keyboard->tally.load(std::memory_order_relaxed) & kPacePending) != 0;
}

bool TypeAheadEmpty(Machine& machine)
{
    return (machine.keyboard->tally.load(std::memory_order_acquire) & kQueuedMask) == 0;
}

// The hook is run under the lock, so once SetBreakHook has removed it no press can still reach the
// program's flag.
KeyArrival PressCtrlBreak(Machine& machine)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::lock_guard lock{keyboard.lock};
    if (keyboard.breakHook != nullptr)
        keyboard.breakHook->store(true);
    WakePacedProgram(machine);
    return QueueKey(machine, keyboard, kBreakEntry);
}

void SetBreakHook(Machine& machine, std::atomic<bool>* flag)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::lock_guard lock{keyboard.lock};
    keyboard.breakHook = flag;
}

bool ProgramWaitsForKey(Machine& machine)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::lock_guard lock{keyboard.lock};
    return keyboard.programWaitsForKey;
}

void WaitUntilProgramWaitsForKey(Machine& machine)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::unique_lock lock{keyboard.lock};
    keyboard.changed.wait(lock, [&] { return keyboard.programWaitsForKey || machine.programEnded.load(); });
}

void MarkProgramEnded(Machine& machine, int exitCode)
{
    KeyboardState& keyboard = *machine.keyboard;
    {
        std::lock_guard lock{keyboard.lock};
        machine.exitCode.store(exitCode);
        machine.programEnded.store(true);
    }
    keyboard.changed.notify_all();
}

bool ProgramHasEnded(const Machine& machine) { return machine.programEnded.load(); }

int ProgramExitCode(const Machine& machine) { return machine.exitCode.load(); }
