#include "frontends/session/host_settings.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <string>
#include <thread>

#include "frontends/pc/shown_text.h"
#include "frontends/system/host_process.h"

namespace {

int OnePerCore()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(std::min<unsigned>(cores, kMostThreads)) : 1;
}

}  // namespace

void ConnectToHost(Machine& machine)
{
    for (const std::string& variable : HostEnvironment()) {
        // An entry without a name is no variable (Windows keeps its drives' current folders so: "=C:=C:\\...").
        const auto equals = variable.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        machine.environment.emplace(variable.substr(0, equals), variable.substr(equals + 1));
    }
    machine.passStandardOutputThrough = true;
}

std::optional<int> ThreadsNamed(std::string_view value)
{
    int threads = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
    if (error != std::errc{} || end != value.data() + value.size() || threads < 1 || threads > kMostThreads)
        return std::nullopt;
    return threads;
}

void SayCountingThreads(std::string_view programName, int asked, int counting)
{
    if (counting < asked)
        std::cerr << programName << ": the system started " << counting << " of the " << asked
                  << " threads asked for; counting with " << counting << "\n";
}

namespace {

// A setting's value taken into the settings; when the setting does not accept it, what the line on
// standard error says after the setting's name (" is" what it accepts, and what is used instead).
using TakeSetting = std::optional<std::string> (*)(std::string_view value, HostSettings& settings);

struct HostSetting {
    const char* name;
    TakeSetting take;
    bool windowOnly = false;  // the viewer's alone
};

constexpr bool kWindowOnly = true;

std::string Refused(std::string_view accepts, std::string_view instead)
{
    return " is " + std::string{accepts} + "; " + std::string{instead};
}

// A setting whose value is a row of a table; a value that is none keeps the default (the first row),
// which the refusal names between the words before and after it.
template <typename Table, typename Field>
std::optional<std::string> TakeNamed(std::string_view value, const Table& table, Field& field, std::string_view before,
                                     std::string_view after = "")
{
    const auto named = ValueNamed(table, value);
    if (named) {
        field = *named;
        return std::nullopt;
    }
    return Refused(EitherOf(table),
                   std::string{before} + " " + std::string{std::begin(table)->name} + std::string{after});
}

std::optional<std::string> TakeThreads(std::string_view value, HostSettings& settings)
{
    const auto chosen = ThreadsNamed(value);
    if (chosen) {
        settings.threads = *chosen;
        return std::nullopt;
    }
    return Refused("a number from 1 to " + std::to_string(kMostThreads),
                   "using " + std::to_string(settings.threads) + " (one per core)");
}

std::optional<std::string> TakeAspect(std::string_view value, HostSettings& settings)
{
    return TakeNamed(value, kScreenShapes, settings.shape, "showing");
}

std::optional<std::string> TakeShots(std::string_view value, HostSettings& settings)
{
    settings.shots = std::string{value};
    return std::nullopt;
}

std::optional<std::string> TakeBell(std::string_view value, HostSettings& settings)
{
    return TakeNamed(value, kBellWords, settings.bell, "the bell is");
}

std::optional<std::string> TakeScale(std::string_view value, HostSettings& settings)
{
    return TakeNamed(value, kScaleModes, settings.sharp, "scaling");
}

std::optional<std::string> TakeShotScale(std::string_view value, HostSettings& settings)
{
    PixelBlock block{};
    auto refusal = TakeNamed(value, kShotScales, block, "using", " (the picture alone)");
    settings.blownUpShots = block != PixelBlock{};
    return refusal;
}

std::optional<std::string> TakeRecord(std::string_view value, HostSettings& settings)
{
    if (!value.empty())
        settings.record = std::string{value};
    return std::nullopt;
}

// A lane set this build or processor lacks is refused, and the fastest it runs taken: the choice
// says which and why.
std::optional<std::string> TakeLanes(std::string_view value, HostSettings& settings)
{
    LaneChoice choice = ChooseLanes(value);
    settings.lanes = choice.kernel;
    if (choice.refusal.empty())
        return std::nullopt;
    return ": " + choice.refusal;
}

std::optional<std::string> TakePace(std::string_view value, HostSettings& settings)
{
    const auto costs = PaceNamed(value);
    if (!costs)
        return Refused(PaceForms(), "using " + std::string{kFastPace});
    settings.pace = *costs;
    settings.paceName = std::string{value};
    return std::nullopt;
}

std::optional<std::string> TakeRenderer(std::string_view value, HostSettings& settings)
{
    return TakeNamed(value, kRenderers, settings.softwareRenderer, "using");
}

// clang-format off
constexpr HostSetting kHostSettings[] = {
    {"MANDEL48_THREADS", &TakeThreads},
    {"MANDEL48_ASPECT", &TakeAspect, kWindowOnly},
    {"MANDEL48_SHOTS", &TakeShots, kWindowOnly},
    {"MANDEL48_BELL", &TakeBell, kWindowOnly},
    {"MANDEL48_SCALE", &TakeScale, kWindowOnly},
    {"MANDEL48_SHOT_SCALE", &TakeShotScale, kWindowOnly},
    {"MANDEL48_RECORD", &TakeRecord, kWindowOnly},
    {"MANDEL48_RENDERER", &TakeRenderer, kWindowOnly},
    {"MANDEL48_LANES", &TakeLanes},
    {"MANDEL48_PACE", &TakePace},
};
// clang-format on

}  // namespace

HostSettings ReadHostSettings(std::string_view programName, HostProgram program)
{
    HostSettings settings;
    settings.threads = OnePerCore();
    settings.videoDriverChosen = HostVariable("SDL_VIDEODRIVER").has_value();
    for (const HostSetting& setting : kHostSettings) {
        const auto value = HostVariable(setting.name);
        if (!value || (setting.windowOnly && program == HostProgram::Runner))
            continue;
        if (const auto refusal = setting.take(*value, settings))
            std::cerr << programName << ": " << setting.name << ShownText(*refusal) << "\n";
    }
    return settings;
}
