#include "frontends/system/host_process.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "frontends/system/host_process_port.h"

namespace {

// Written before the memory runs out: the line takes none when it does.
char outOfMemoryLine[96] = "out of memory\n";

[[noreturn]] void EndOutOfMemory()
{
    std::fputs(outOfMemoryLine, stderr);
    std::_Exit(kOutOfMemory);
}

}  // namespace

std::vector<std::string> StartHostProcess(std::string_view programName, int argc, char** argv)
{
    PrepareStandardStreams();
    std::snprintf(outOfMemoryLine, sizeof outOfMemoryLine, "%.*s: out of memory\n",
                  static_cast<int>(std::min<size_t>(programName.size(), 64)), programName.data());
    std::set_new_handler(&EndOutOfMemory);
    return HostArguments(argc, argv);
}

// A u8string path is UTF-8 on every host; a narrow one is the host's code page, which on Windows is not.
std::filesystem::path PathOfUtf8(std::string_view path)
{
    return std::filesystem::path{std::u8string{path.begin(), path.end()}};
}

std::string Utf8OfPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string{text.begin(), text.end()};
}
