// The DOS services the program uses: its environment, standard output and the coprocessor probe.

#include <gtest/gtest.h>

#include <memory>

#include "machine/machine.h"

namespace {

TEST(Dos, EnvironmentStandardOutputAndCoprocessor)
{
    const auto owned = std::make_unique<Machine>();
    Machine& machine = *owned;
    machine.environment["87"] = "N";
    EXPECT_EQ(GetEnvironment(machine, "87"), "N");
    EXPECT_EQ(GetEnvironment(machine, "PATH"), std::nullopt);
    WriteStandardOutput(machine, 'o');
    WriteStandardOutput(machine, 'k');
    EXPECT_EQ(machine.standardOutput, "ok");
    EXPECT_TRUE(ProbeCoprocessor(machine));
    machine.hasCoprocessor = false;
    EXPECT_FALSE(ProbeCoprocessor(machine));
}

}  // namespace
