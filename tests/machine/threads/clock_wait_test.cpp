// The machine's clock kept to the wall clock: the program's wait, and a pace change from another thread
// that ends it.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "machine/machine.h"

namespace {

// Kept to the wall clock, the program waits until the wall clock reaches its clock, and no longer
// than the pace asks: generous bounds, the machine may be loaded.
TEST(PaceModel, KeepingToTheWallClockWaits)
{
    Machine machine;
    SetPace(machine, *PaceNamed("386"));
    KeepToWallClock(machine, true);
    EXPECT_TRUE(KeepsToWallClock(machine));
    const auto start = std::chrono::steady_clock::now();
    AdvanceClock(machine, int64_t{50} * 1'000'000'000);  // 50 ms
    KeepPace(machine);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(45));
    EXPECT_LT(waited, std::chrono::seconds(5));
    // A pace change ends a wait at once: the fast pace does not wait at all.
    AdvanceClock(machine, int64_t{60'000} * 1'000'000'000);  // a minute
    std::thread change{[&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SetPace(machine, PaceCosts{});
    }};
    KeepPace(machine);
    change.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(KeepsToWallClock(machine));
}

}  // namespace
