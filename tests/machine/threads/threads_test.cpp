// The program on one thread, a front-end on another, as the window runs them.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "machine/machine.h"

namespace {

// Types the key once the program waits for one and has taken the one before.
void TypeWhenAsked(Machine& machine, KeyEntry key)
{
    for (;;) {
        WaitUntilProgramWaitsForKey(machine);
        // The wait can return while the key typed before is still queued, because the program has
        // not yet run on to take it. Typing then would put two keys in the buffer, so the loop
        // goes round until it is empty.
        if (TypeAheadEmpty(machine))
            break;
        std::this_thread::yield();
    }
    EXPECT_TRUE(TypeKey(machine, key).queued);
}

TEST(MachineThreads, AFrontEndTypesWhileTheProgramWaitsAndDraws)
{
    auto machine = std::make_unique<Machine>();
    constexpr int kKeys = 40;
    // Only the program's thread touches this until join, so it needs no lock.
    std::vector<uint8_t> read;
    std::thread program([&] {
        SetVideoMode(*machine, kGraphicsMode);
        for (int i = 0; i < kKeys; ++i) {
            KeyEntry key = ReadKey(*machine);
            read.push_back(key.character);
            for (int pixel = 0; pixel < kVisibleFrameBytes; pixel += 97)
                machine->graphics.bytes[pixel].store(key.character, std::memory_order_relaxed);
            WriteTeletype(*machine, 'x', key.character);
        }
        MarkProgramEnded(*machine, 0);
    });

    uint64_t seen = 0;
    for (int i = 0; i < kKeys; ++i) {
        TypeWhenAsked(*machine, {static_cast<uint8_t>(i + 1), 0});
        // By the time the second key is asked for, the first key's pixels are stored. Keys start
        // at 1, so the sum cannot stay 0.
        for (const auto& byte : machine->graphics.bytes)  // the display, shown while the program draws
            seen += byte.load(std::memory_order_relaxed);
    }
    // This returns for the program's end as well as for a wait for a key; no further key is typed.
    WaitUntilProgramWaitsForKey(*machine);
    program.join();

    EXPECT_TRUE(ProgramHasEnded(*machine));
    ASSERT_EQ(read.size(), size_t{kKeys});
    for (int i = 0; i < kKeys; ++i)
        EXPECT_EQ(read[i], i + 1);
    EXPECT_GT(seen, 0u);
}

TEST(MachineThreads, CtrlBreakFromTheFrontEndReachesTheProgramsFlag)
{
    auto machine = std::make_unique<Machine>();
    std::atomic<bool> breakFlag{false};
    SetBreakHook(*machine, &breakFlag);
    std::thread program([&] {
        KeyEntry key = ReadKey(*machine);
        EXPECT_EQ(key.character, 0);
        EXPECT_EQ(key.scanCode, 0);
        // The flag must be set before the break entry can be read, or this check could fail.
        EXPECT_TRUE(breakFlag.load());
        SetBreakHook(*machine, nullptr);
        MarkProgramEnded(*machine, 255);
    });
    WaitUntilProgramWaitsForKey(*machine);
    PressCtrlBreak(*machine);
    program.join();
    EXPECT_EQ(ProgramExitCode(*machine), 255);
}

TEST(MachineThreads, AnIdleProgramWakesTheFrontEnd)
{
    auto machine = std::make_unique<Machine>();
    std::thread program([&] {
        // WaitIdle counts as waiting for a key, so the front-end's wait below ends although the
        // program never calls ReadKey.
        while (!TestForKey(*machine))
            WaitIdle(*machine);
        MarkProgramEnded(*machine, 0);
    });
    WaitUntilProgramWaitsForKey(*machine);
    TypeKey(*machine, {'k', 37});
    program.join();
    EXPECT_TRUE(ProgramHasEnded(*machine));
}

}  // namespace
