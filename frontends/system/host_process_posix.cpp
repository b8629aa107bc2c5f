#include "frontends/system/host_process.h"

// POSIX defines the variable, but only some systems' <unistd.h> declare it.
extern "C" char** environ;

// POSIX streams are bytes already, and arguments and paths are the bytes the user typed.
std::vector<std::string> StartHostProcess(int argc, char** argv) { return {argv, argv + argc}; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::vector<std::string> HostEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}
