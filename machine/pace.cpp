// The pace models: what each item of the program's work takes on period machines, in processor
// cycles, from the instruction sequences and timing tables that docs/PACE.md derives them from.

#include <charconv>

#include "machine/machine.h"

namespace {

constexpr int64_t kPicosecondsPerSecond = 1'000'000'000'000;

// cycles / hz seconds in picoseconds, rounded to nearest.
constexpr int64_t Picoseconds(int64_t cycles, int64_t hz) { return (cycles * kPicosecondsPerSecond + hz / 2) / hz; }

PaceCosts Scaled(const PaceCosts& cycles, int64_t hz)
{
    return {Picoseconds(cycles.iteration, hz), Picoseconds(cycles.countSetUp, hz), Picoseconds(cycles.pixelStore, hz),
            Picoseconds(cycles.pairStore, hz), Picoseconds(cycles.keyPoll, hz),    Picoseconds(cycles.modeSwitch, hz),
            Picoseconds(cycles.character, hz)};
}

// iteration, count set-up, pixel store, pair store, key poll, mode switch, character
constexpr PacePreset kPresets[] = {
    {"286", "80286 at 12 MHz, 80287 at 8 MHz, VGA on the ISA bus", 12'000'000, {5691, 151, 151, 151, 207, 333384, 251}},
    {"386", "80386DX with 80387 at 25 MHz, VGA on the ISA bus", 25'000'000, {2741, 131, 144, 144, 221, 586488, 294}},
    {"486", "80486DX at 33 MHz, VGA on the local bus", 33'000'000, {1335, 74, 68, 68, 123, 276794, 204}},
};

// The model whose proportions a number of iterations per second takes, by its name: a row added
// anywhere in the table leaves it the same machine.
constexpr std::string_view kRateModel = "386";

constexpr const PacePreset* PresetNamed(std::string_view name)
{
    for (const PacePreset& preset : kPresets)
        if (preset.name == name)
            return &preset;
    return nullptr;
}

static_assert(PresetNamed(kRateModel) != nullptr, "the rate's model is a row of the table");

}  // namespace

const std::span<const PacePreset> kPacePresets{kPresets};

const PacePreset* PacePresetNamed(std::string_view name) { return PresetNamed(name); }

PaceCosts CostsOfPreset(const PacePreset& preset) { return Scaled(preset.cycles, preset.cyclesPerSecond); }

PaceCosts CostsOfIterationRate(int64_t iterationsPerSecond)
{
    constexpr const PacePreset& kModel = *PresetNamed(kRateModel);
    return Scaled(kModel.cycles, kModel.cycles.iteration * iterationsPerSecond);
}

std::optional<PaceCosts> PaceNamed(std::string_view name)
{
    if (name == kFastPace)
        return PaceCosts{};
    if (const PacePreset* preset = PresetNamed(name))
        return CostsOfPreset(*preset);
    int64_t rate = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), rate);
    // A leading 0 is refused: "0386" read as 386 iterations a second would not be the 386 a reader sees.
    if (name.empty() || name.front() == '0' || error != std::errc{} || end != name.data() + name.size() || rate < 1 ||
        rate > kFastestIterationRate)
        return std::nullopt;
    return CostsOfIterationRate(rate);
}

std::string PaceForms()
{
    std::string forms{kFastPace};
    for (const PacePreset& preset : kPresets) {
        forms += ", ";
        forms += preset.name;
    }
    forms += " or a number of iterations per second from 1 to " + std::to_string(kFastestIterationRate);
    return forms;
}
