#include "frontends/session/host_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>  // environ

namespace {

std::optional<std::string> HostVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>{value} : std::nullopt;
}

int OnePerCore()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(std::min<unsigned>(cores, kMostThreads)) : 1;
}

}  // namespace

void ConnectToHost(Machine& machine)
{
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view variable{*entry};
        auto equals = variable.find('=');
        if (equals == std::string_view::npos)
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

// A setting's value taken into the settings; false when the value is not one it accepts.
using TakeSetting = bool (*)(std::string_view value, HostSettings& settings);

struct HostSetting {
    const char* name;
    // What the line on standard error says of a value the setting does not accept: NAME is ACCEPTS;
    // INSTEAD, where {threads} is the thread count used and {lanes} the lanes auto takes (the words
    // README's settings table and the manual pages list).
    const char* accepts;
    const char* instead;
    TakeSetting take;
};

bool TakeThreads(std::string_view value, HostSettings& settings)
{
    const auto chosen = ThreadsNamed(value);
    settings.threads = chosen.value_or(settings.threads);
    return chosen.has_value();
}

bool TakeAspect(std::string_view value, HostSettings& settings)
{
    const auto shape = ShapeNamed(value);
    settings.shape = shape.value_or(settings.shape);
    return shape.has_value();
}

bool TakeShots(std::string_view value, HostSettings& settings)
{
    settings.shots = std::string{value};
    return true;
}

// A setting of two words: the one that turns it on, and the one that turns it off.
bool TakeEither(std::string_view value, std::string_view on, std::string_view off, bool& field)
{
    if (value != on && value != off)
        return false;
    field = value == on;
    return true;
}

bool TakeBell(std::string_view value, HostSettings& settings) { return TakeEither(value, "on", "off", settings.bell); }

bool TakeScale(std::string_view value, HostSettings& settings)
{
    return TakeEither(value, "sharp", "nearest", settings.sharp);
}

bool TakeShotScale(std::string_view value, HostSettings& settings)
{
    return TakeEither(value, "5x6", "1", settings.blownUpShots);
}

bool TakeRecord(std::string_view value, HostSettings& settings)
{
    if (!value.empty())
        settings.record = std::string{value};
    return true;
}

// A lane set this build or processor lacks is refused, and the fastest it runs taken.
bool TakeLanes(std::string_view value, HostSettings& settings)
{
    const LaneChoice choice = ChooseLanes(value);
    settings.lanes = choice.kernel;
    return choice.refusal.empty();
}

bool TakePace(std::string_view value, HostSettings& settings)
{
    const auto costs = PaceNamed(value);
    if (!costs)
        return false;
    settings.pace = *costs;
    settings.paceName = std::string{value};
    return true;
}

static_assert(kMostThreads == 256, "MANDEL48_THREADS's row and its documentation say 256");
static_assert(kFastestIterationRate == 1'000'000'000, "MANDEL48_PACE's row and its documentation say 1000000000");

// clang-format off
constexpr HostSetting kHostSettings[] = {
    {"MANDEL48_THREADS", "a number from 1 to 256", "using {threads} (one per core)", &TakeThreads},
    {"MANDEL48_ASPECT", "\"square\" or \"4:3\"", "showing 4:3", &TakeAspect},
    {"MANDEL48_SHOTS", "a directory", "", &TakeShots},
    {"MANDEL48_BELL", "\"on\" or \"off\"", "the bell is on", &TakeBell},
    {"MANDEL48_SCALE", "\"sharp\" or \"nearest\"", "scaling sharp", &TakeScale},
    {"MANDEL48_SHOT_SCALE", "\"1\" or \"5x6\"", "saving the picture alone", &TakeShotScale},
    {"MANDEL48_RECORD", "a file", "", &TakeRecord},
    {"MANDEL48_LANES", "\"auto\" or \"avx512\" or \"avx2\" or \"none\"", "using auto ({lanes})", &TakeLanes},
    {"MANDEL48_PACE", "\"fast\" or \"286\" or \"386\" or \"486\" or a number of iterations per second from 1 to 1000000000",
     "using fast", &TakePace},
};
// clang-format on

std::string Instead(const HostSetting& setting, const HostSettings& settings)
{
    std::string instead = setting.instead;
    constexpr std::string_view kThreads = "{threads}";
    if (const size_t at = instead.find(kThreads); at != std::string::npos)
        instead.replace(at, kThreads.size(), std::to_string(settings.threads));
    constexpr std::string_view kLanes = "{lanes}";
    if (const size_t at = instead.find(kLanes); at != std::string::npos)
        instead.replace(at, kLanes.size(), LaneKernelName(VectorLaneKernel()));
    return instead;
}

}  // namespace

HostSettings ReadHostSettings(std::string_view programName)
{
    HostSettings settings;
    settings.threads = OnePerCore();
    settings.videoDriverChosen = HostVariable("SDL_VIDEODRIVER").has_value();
    for (const HostSetting& setting : kHostSettings) {
        const auto value = HostVariable(setting.name);
        if (value && !setting.take(*value, settings))
            std::cerr << programName << ": " << setting.name << " is " << setting.accepts << "; "
                      << Instead(setting, settings) << "\n";
    }
    return settings;
}
