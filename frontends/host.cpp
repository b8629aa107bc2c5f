/*
 * Copies this process's environment into the machine, split at the first '=', and lets its
 * standard output through; entries without '=' are skipped.
 */
#include "frontends/host.h"

#include <string_view>

extern char** environ;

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
