/*
 * Steps a pace name around the ring of fast and the presets, and words the window title that goes
 * with it.
 */
#include "frontends/session/pace_choice.h"

#include "machine/machine.h"

std::string NextPaceName(std::string_view name)
{
    if (name == kFastPace)
        return std::string{kPacePresets.front().name};
    // Stops one short of the end, so the last preset, like a name that is no preset, falls through
    // to fast.
    for (size_t i = 0; i + 1 < kPacePresets.size(); ++i)
        if (name == kPacePresets[i].name)
            return std::string{kPacePresets[i + 1].name};
    return std::string{kFastPace};
}

std::string PaceTitle(std::string_view name, std::string_view key)
{
    std::string title = "mandel48 - ";
    if (name == kFastPace)
        return title + "fast (" + std::string{key} + ": the original's pace)";
    title += std::string{name} + (PacePresetNamed(name) != nullptr ? " pace" : " iterations per second");
    return title + " (" + std::string{key} + ": next pace)";
}
