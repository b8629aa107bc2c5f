// The process's environment as the desktop viewers hand it to the emulated PC.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontends/system/host_process.h"
#include "tests/support/host_system.h"

namespace {

// Asks for the environment afresh on each call, so a variable set just before is seen.
bool HasEntry(const std::string& entry)
{
    const auto entries = HostEnvironment();
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

TEST(HostEnvironment, HoldsEachVariableAsNameEqualsValue)
{
    // The value has an equals sign and a space of its own, and both must survive.
    SetHostVariable("MANDEL48_ENVIRONMENT_TEST", "a=b c");
    EXPECT_TRUE(HasEntry("MANDEL48_ENVIRONMENT_TEST=a=b c"));
    // A null value removes the variable; the search below goes by name, so a leftover with any
    // value would be found.
    SetHostVariable("MANDEL48_ENVIRONMENT_TEST", nullptr);
    const auto entries = HostEnvironment();
    EXPECT_TRUE(std::none_of(entries.begin(), entries.end(),
                             [](const std::string& entry) { return entry.starts_with("MANDEL48_ENVIRONMENT_TEST="); }));
}

}  // namespace
