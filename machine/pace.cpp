// The pace models: what each item of the program's work takes on three period machines, in processor
// cycles, from the instruction sequences and timing tables that docs/PACE.md derives them from.

#include <charconv>

#include "machine/machine.h"

namespace {

constexpr int64_t kPicosecondsPerSecond = 1'000'000'000'000;

constexpr std::string_view kFast = "fast";

// cycles / hz seconds in picoseconds, rounded to nearest.
constexpr int64_t Picoseconds(int64_t cycles, int64_t hz) { return (cycles * kPicosecondsPerSecond + hz / 2) / hz; }

PaceCosts Scaled(const PaceCosts& cycles, int64_t hz)
{
    return {Picoseconds(cycles.iteration, hz), Picoseconds(cycles.countSetUp, hz), Picoseconds(cycles.pixelStore, hz),
            Picoseconds(cycles.pairStore, hz), Picoseconds(cycles.keyPoll, hz),    Picoseconds(cycles.modeSwitch, hz),
            Picoseconds(cycles.character, hz)};
}

const PacePreset& The386() { return kPacePresets[1]; }

}  // namespace

// iteration, count set-up, pixel store, pair store, key poll, mode switch, character
const std::array<PacePreset, 3> kPacePresets{{
    {"286", "80286 at 12 MHz, 80287 at 8 MHz, VGA on the ISA bus", 12'000'000, {6201, 151, 151, 151, 197, 333384, 241}},
    {"386", "80386DX with 80387 at 25 MHz, VGA on the ISA bus", 25'000'000, {2765, 131, 144, 144, 203, 586488, 276}},
    {"486", "80486DX at 33 MHz, VGA on the local bus", 33'000'000, {881, 74, 68, 68, 100, 276794, 181}},
}};

PaceCosts CostsOfPreset(const PacePreset& preset) { return Scaled(preset.cycles, preset.cyclesPerSecond); }

PaceCosts CostsOfIterationRate(int64_t iterationsPerSecond)
{
    return Scaled(The386().cycles, The386().cycles.iteration * iterationsPerSecond);
}

std::optional<PaceCosts> PaceNamed(std::string_view name)
{
    if (name == kFast)
        return PaceCosts{};
    for (const PacePreset& preset : kPacePresets)
        if (name == preset.name)
            return CostsOfPreset(preset);
    int64_t rate = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), rate);
    if (name.empty() || error != std::errc{} || end != name.data() + name.size() || rate < 1 ||
        rate > kFastestIterationRate)
        return std::nullopt;
    return CostsOfIterationRate(rate);
}

std::string PaceForms()
{
    std::string forms{kFast};
    for (const PacePreset& preset : kPacePresets) {
        forms += ", ";
        forms += preset.name;
    }
    forms += " or a number of iterations per second from 1 to " + std::to_string(kFastestIterationRate);
    return forms;
}
