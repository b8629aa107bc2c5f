/*
 * Carries the process's environment into the machine and into the settings. ConnectToHost copies
 * the variables for the program to see, while ReadHostSettings picks out the ones that steer the
 * viewer itself. A thread count, bell or scale value it does not know costs a line on standard
 * error and leaves the default standing, so a bad variable does not stop the start.
 */
#include "frontends/shared/host_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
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
    // The library may answer 0 when it cannot tell the number of cores; that becomes one thread,
    // and a large number is cut to kMostThreads.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(std::min<unsigned>(cores, kMostThreads)) : 1;
}

}  // namespace

void ConnectToHost(Machine& machine)
{
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view variable{*entry};
        // Splits at the first equals sign, so "A=b=c" gives the name "A" and the value "b=c".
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
    // The whole text must be the number: "4x" stops before the end, " 4" and "" do not parse, and
    // a number too big for an int sets the error.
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

HostSettings ReadHostSettings(std::string_view programName)
{
    HostSettings settings;
    // Set before the variable is read, so a rejected value falls back to it and the message can
    // name it.
    settings.threads = OnePerCore();
    if (const auto threads = HostVariable("MANDEL48_THREADS")) {
        if (const auto chosen = ThreadsNamed(*threads))
            settings.threads = *chosen;
        else
            std::cerr << programName << ": MANDEL48_THREADS is a number from 1 to " << kMostThreads << "; using "
                      << settings.threads << " (one per core)\n";
    }
    settings.aspect = HostVariable("MANDEL48_ASPECT");
    settings.shots = HostVariable("MANDEL48_SHOTS");
    // Being set is what counts here; even an empty value makes this true.
    settings.videoDriverChosen = HostVariable("SDL_VIDEODRIVER").has_value();
    if (const auto bell = HostVariable("MANDEL48_BELL")) {
        // An unknown word leaves the field untouched, so the message has to agree with the default
        // in HostSettings; the two scale settings below work the same way.
        if (*bell == "off" || *bell == "on")
            settings.bell = *bell == "on";
        else
            std::cerr << programName << ": MANDEL48_BELL is \"on\" or \"off\"; the bell is on\n";
    }
    if (const auto scale = HostVariable("MANDEL48_SCALE")) {
        if (*scale == "sharp" || *scale == "nearest")
            settings.sharp = *scale == "sharp";
        else
            std::cerr << programName << ": MANDEL48_SCALE is \"sharp\" or \"nearest\"; scaling sharp\n";
    }
    if (const auto shotScale = HostVariable("MANDEL48_SHOT_SCALE")) {
        if (*shotScale == "1" || *shotScale == "5x6")
            settings.blownUpShots = *shotScale == "5x6";
        else
            std::cerr << programName << ": MANDEL48_SHOT_SCALE is \"1\" or \"5x6\"; saving the picture alone\n";
    }
    if (const auto record = HostVariable("MANDEL48_RECORD"); record && !record->empty())
        settings.record = record;
    return settings;
}
