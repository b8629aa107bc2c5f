#include "frontends/system/host_process.h"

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
