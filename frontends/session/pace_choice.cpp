#include "frontends/session/pace_choice.h"

#include <algorithm>

#include "machine/machine.h"

namespace {

constexpr std::string_view kFast = "fast";

}  // namespace

std::string NextPaceName(std::string_view name)
{
    if (name == kFast)
        return std::string{kPacePresets.front().name};
    for (size_t i = 0; i + 1 < kPacePresets.size(); ++i)
        if (name == kPacePresets[i].name)
            return std::string{kPacePresets[i + 1].name};
    return std::string{kFast};
}

std::string PaceTitle(std::string_view name, std::string_view key)
{
    std::string title = "mandel48 - ";
    if (name == kFast)
        return title + "fast (" + std::string{key} + ": the original's pace)";
    const bool preset = std::any_of(kPacePresets.begin(), kPacePresets.end(),
                                    [&](const PacePreset& known) { return known.name == name; });
    title += std::string{name} + (preset ? " pace" : " iterations per second");
    return title + " (" + std::string{key} + ": next pace)";
}
