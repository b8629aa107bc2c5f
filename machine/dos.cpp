// The DOS services the program uses: its environment, standard output and the coprocessor probe.

#include <cstdio>

#include "machine/machine.h"

std::optional<std::string> GetEnvironment(const Machine& machine, std::string_view name)
{
    auto variable = machine.environment.find(name);
    if (variable == machine.environment.end())
        return std::nullopt;
    return variable->second;
}

// Passed through at once, so that it is out even if this process dies right after.
void WriteStandardOutput(Machine& machine, char character)
{
    std::lock_guard lock{machine.outputLock};
    machine.standardOutput += character;
    if (machine.passStandardOutputThrough) {
        std::fputc(static_cast<unsigned char>(character), stdout);
        std::fflush(stdout);
    }
}

bool ProbeCoprocessor(const Machine& machine) { return machine.hasCoprocessor; }
