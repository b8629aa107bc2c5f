// The pace choice both viewers share: the key's steps through the presets and the window's title.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/session/pace_choice.h"
#include "machine/machine.h"

namespace {

TEST(PaceChoice, StepsThroughThePresetsAndBack)
{
    std::vector<std::string> names{"fast"};
    std::vector<std::string> expected{"fast"};
    for (const PacePreset& preset : kPacePresets) {
        // Each step starts from the name the last one returned, so the presets must come in table
        // order.
        names.push_back(NextPaceName(names.back()));
        expected.emplace_back(preset.name);
    }
    // One step past the last preset leads back to "fast".
    names.push_back(NextPaceName(names.back()));
    expected.emplace_back("fast");
    EXPECT_EQ(names, expected);
    // A rate is a valid pace but no preset, so it has no successor in the table and steps to
    // "fast".
    EXPECT_EQ(NextPaceName("5000"), "fast");
    EXPECT_EQ(PaceTitle("fast", "F11"), "mandel48 - fast (F11: the original's pace)");
    EXPECT_EQ(PaceTitle("386", "F11"), "mandel48 - 386 pace (F11: next pace)");
    EXPECT_EQ(PaceTitle("5000", "F11"), "mandel48 - 5000 iterations per second (F11: next pace)");
}

}  // namespace
