// The machine's clock, advanced by the program's work at the pace's costs.

#include <gtest/gtest.h>

#include "machine/machine.h"

namespace {

TEST(PaceModel, ClockStandsStillAtTheFastPace)
{
    Machine machine;
    AdvanceClock(machine, CurrentPace(machine).iteration * 1000);
    EXPECT_EQ(ClockPicoseconds(machine), 0);
    SetPace(machine, *PaceNamed("486"));
    AdvanceClock(machine, CurrentPace(machine).iteration * 3);
    EXPECT_EQ(ClockPicoseconds(machine), 3 * ((881 * 1'000'000'000'000 + 16'500'000) / 33'000'000));
    KeepPace(machine);  // not kept to the wall clock: returns at once
}

}  // namespace
