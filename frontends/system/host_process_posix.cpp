#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "frontends/system/host_process.h"
#include "frontends/system/host_process_port.h"

// POSIX defines the variable, but only some systems' <unistd.h> declare it (glibc's does, for C++).
extern "C" char** environ;  // NOLINT(readability-redundant-declaration)

// POSIX streams are bytes already. A closed one is opened on /dev/null: the system gives the lowest
// free descriptor to the next file opened, and a display's connection in 1 or 2 took the program's
// messages and stopped answering.
void PrepareStandardStreams()
{
    for (int stream = 0; stream < 3; ++stream) {
        if (::fcntl(stream, F_GETFD) < 0 && errno == EBADF)
            ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);  // the lowest free: this one
    }
}

// The arguments and paths are the bytes the user typed.
std::vector<std::string> HostArguments(int argc, char** argv) { return {argv, argv + argc}; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

std::vector<std::string> HostEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

std::optional<std::string> HostVariable(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>{value} : std::nullopt;
}
