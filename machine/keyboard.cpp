// The keyboard firmware: the type-ahead ring the front-end fills and the program empties, and the
// break line. The ring and the program's waiting state are kept under keyboardLock.

#include <chrono>

#include "machine/machine.h"

namespace {

constexpr KeyEntry kBreakEntry{0, 0};

// How long the program idles at most before it looks again.
constexpr auto kIdleWait = std::chrono::milliseconds(10);

void Observe(Machine& machine, KeyboardCall call)
{
    if (machine.observer.beforeCall)
        machine.observer.beforeCall(machine.observer.context, call);
}

// Waits under the lock until a key is waiting, or for a short while when idling; meanwhile the
// front-end sees the program waiting.
void WaitForKey(Machine& machine, std::unique_lock<std::mutex>& lock, KeyboardCall call)
{
    auto keyWaiting = [&] { return machine.typeAheadCount > 0; };
    if (keyWaiting())
        return;
    machine.programWaitsForKey = true;
    machine.keyboardChanged.notify_all();
    if (call == KeyboardCall::Idle)
        machine.keyboardChanged.wait_for(lock, kIdleWait, keyWaiting);
    else
        machine.keyboardChanged.wait(lock, keyWaiting);
    machine.programWaitsForKey = false;
}

bool QueueKey(Machine& machine, KeyEntry key)
{
    if (machine.typeAheadCount == kTypeAheadCapacity)
        return false;
    machine.typeAhead[(machine.typeAheadHead + machine.typeAheadCount) % kTypeAheadCapacity] = key;
    ++machine.typeAheadCount;
    machine.keyboardChanged.notify_all();
    return true;
}

}  // namespace

std::optional<KeyEntry> TestForKey(Machine& machine)
{
    Observe(machine, KeyboardCall::Test);
    std::lock_guard lock{machine.keyboardLock};
    if (machine.typeAheadCount == 0)
        return std::nullopt;
    return machine.typeAhead[machine.typeAheadHead];
}

KeyEntry ReadKey(Machine& machine)
{
    Observe(machine, KeyboardCall::Read);
    std::unique_lock lock{machine.keyboardLock};
    WaitForKey(machine, lock, KeyboardCall::Read);
    KeyEntry key = machine.typeAhead[machine.typeAheadHead];
    machine.typeAheadHead = (machine.typeAheadHead + 1) % kTypeAheadCapacity;
    --machine.typeAheadCount;
    return key;
}

void FlushTypeAhead(Machine& machine)
{
    std::lock_guard lock{machine.keyboardLock};
    machine.typeAheadHead = 0;
    machine.typeAheadCount = 0;
}

void WaitIdle(Machine& machine)
{
    Observe(machine, KeyboardCall::Idle);
    std::unique_lock lock{machine.keyboardLock};
    WaitForKey(machine, lock, KeyboardCall::Idle);
}

bool TypeKey(Machine& machine, KeyEntry key)
{
    std::lock_guard lock{machine.keyboardLock};
    return QueueKey(machine, key);
}

// The hook is run under the lock, so once SetBreakHook has removed it no press can still reach the
// program's flag.
void PressCtrlBreak(Machine& machine)
{
    std::lock_guard lock{machine.keyboardLock};
    if (std::atomic<bool>* flag = machine.breakHook.load())
        flag->store(true);
    QueueKey(machine, kBreakEntry);
}

void SetBreakHook(Machine& machine, std::atomic<bool>* flag)
{
    std::lock_guard lock{machine.keyboardLock};
    machine.breakHook.store(flag);
}

bool ProgramWaitsForKey(Machine& machine)
{
    std::lock_guard lock{machine.keyboardLock};
    return machine.programWaitsForKey;
}

void WaitUntilProgramWaitsForKey(Machine& machine)
{
    std::unique_lock lock{machine.keyboardLock};
    machine.keyboardChanged.wait(lock, [&] { return machine.programWaitsForKey || machine.programEnded.load(); });
}

void MarkProgramEnded(Machine& machine, int exitCode)
{
    {
        std::lock_guard lock{machine.keyboardLock};
        machine.exitCode.store(exitCode);
        machine.programEnded.store(true);
    }
    machine.keyboardChanged.notify_all();
}

bool ProgramHasEnded(const Machine& machine) { return machine.programEnded.load(); }
