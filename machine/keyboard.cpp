// The keyboard firmware: the type-ahead ring the front-end fills and the program empties, and the
// break line. The ring, the break hook and the program's waiting state are kept under one lock. The
// program's key test, which the renderer makes before every block, finds an empty ring without it.

#include <array>
#include <chrono>
#include <condition_variable>

#include "machine/clock.h"

struct KeyboardState {
    std::mutex lock;
    std::condition_variable changed;
    std::array<KeyEntry, kTypeAheadCapacity> typeAhead{};
    int head = 0;
    int count = 0;
    std::atomic<int> queued{0};  // count, written under the lock, for the tests made without it
    bool programWaitsForKey = false;
    std::atomic<uint32_t> testsSinceRead{0};  // written by the program's thread alone
    KeyboardObserver observer;
    std::atomic<bool>* breakHook = nullptr;  // the installed Ctrl-Break handler's flag
};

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

KeyArrival QueueKey(KeyboardState& keyboard, KeyEntry key)
{
    KeyArrival arrival{false, keyboard.programWaitsForKey, keyboard.count,
                       keyboard.testsSinceRead.load(std::memory_order_relaxed)};
    if (keyboard.count == kTypeAheadCapacity)
        return arrival;
    keyboard.typeAhead[(keyboard.head + keyboard.count) % kTypeAheadCapacity] = key;
    keyboard.queued.store(++keyboard.count, std::memory_order_release);
    keyboard.changed.notify_all();
    arrival.queued = true;
    return arrival;
}

}  // namespace

Machine::Machine() : keyboard(std::make_unique<KeyboardState>()), clock(std::make_unique<ClockState>()) {}

Machine::~Machine() = default;

std::optional<KeyEntry> TestForKey(Machine& machine)
{
    Observe(machine, KeyboardCall::Test);
    KeyboardState& keyboard = *machine.keyboard;
    keyboard.testsSinceRead.store(keyboard.testsSinceRead.load(std::memory_order_relaxed) + 1,
                                  std::memory_order_relaxed);
    if (keyboard.queued.load(std::memory_order_acquire) == 0)
        return std::nullopt;
    std::lock_guard lock{keyboard.lock};
    if (keyboard.count == 0)
        return std::nullopt;
    return keyboard.typeAhead[keyboard.head];
}

KeyEntry ReadKey(Machine& machine)
{
    Observe(machine, KeyboardCall::Read);
    KeyboardState& keyboard = *machine.keyboard;
    std::unique_lock lock{keyboard.lock};
    if (WaitForKey(keyboard, lock, KeyboardCall::Read))
        AlignClockWithWall(machine);  // the clock stood still while the program waited
    KeyEntry key = keyboard.typeAhead[keyboard.head];
    keyboard.head = (keyboard.head + 1) % kTypeAheadCapacity;
    keyboard.queued.store(--keyboard.count, std::memory_order_release);
    keyboard.testsSinceRead.store(0, std::memory_order_relaxed);
    return key;
}

void FlushTypeAhead(Machine& machine)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::lock_guard lock{keyboard.lock};
    keyboard.head = 0;
    keyboard.count = 0;
    keyboard.queued.store(0, std::memory_order_release);
}

void WaitIdle(Machine& machine)
{
    Observe(machine, KeyboardCall::Idle);
    KeyboardState& keyboard = *machine.keyboard;
    std::unique_lock lock{keyboard.lock};
    if (WaitForKey(keyboard, lock, KeyboardCall::Idle))
        AlignClockWithWall(machine);
}

void SetKeyboardObserver(Machine& machine, KeyboardObserver observer) { machine.keyboard->observer = observer; }

KeyArrival TypeKey(Machine& machine, KeyEntry key)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::lock_guard lock{keyboard.lock};
    return QueueKey(keyboard, key);
}

bool TypeAheadEmpty(Machine& machine) { return machine.keyboard->queued.load(std::memory_order_acquire) == 0; }

// The hook is run under the lock, so once SetBreakHook has removed it no press can still reach the
// program's flag.
KeyArrival PressCtrlBreak(Machine& machine)
{
    KeyboardState& keyboard = *machine.keyboard;
    std::lock_guard lock{keyboard.lock};
    if (keyboard.breakHook != nullptr)
        keyboard.breakHook->store(true);
    WakePacedProgram(machine);
    return QueueKey(keyboard, kBreakEntry);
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
