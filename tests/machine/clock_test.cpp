// The machine's clock, advanced by the program's work at the pace's costs.

#include <gtest/gtest.h>

#include "machine/machine.h"

namespace {

// A run that never waits reaches the clock's latest time in seconds (one iteration a second, the
// first view at limit 32767): the clock stops there, and a key's stamp too.
TEST(PaceModel, ClockStopsAtItsLatestTimeRatherThanWrap)
{
    Machine machine;
    SetPace(machine, *PaceNamed("1"));
    AdvanceClock(machine, kLatestClockPicoseconds - 5);
    AdvanceClock(machine, CurrentPace(machine).iteration);
    EXPECT_EQ(ClockPicoseconds(machine), kLatestClockPicoseconds);
    AdvanceClock(machine, kLatestClockPicoseconds);
    EXPECT_EQ(ClockPicoseconds(machine), kLatestClockPicoseconds);
    KeepToWallClock(machine, true);
    TestForKey(machine);
    EXPECT_EQ(TypeKey(machine, {'a', 0}).clockPicoseconds, kLatestClockPicoseconds);
    EXPECT_EQ(kLatestClockDays, 106);
}

TEST(PaceModel, ClockStandsStillAtTheFastPace)
{
    Machine machine;
    AdvanceClock(machine, CurrentPace(machine).iteration * 1000);
    EXPECT_EQ(ClockPicoseconds(machine), 0);
    SetPace(machine, *PaceNamed("486"));
    AdvanceClock(machine, CurrentPace(machine).iteration * 3);
    EXPECT_EQ(ClockPicoseconds(machine), 3 * ((1335 * 1'000'000'000'000 + 16'500'000) / 33'000'000));
    KeepPace(machine);  // not kept to the wall clock: returns at once
}

}  // namespace
