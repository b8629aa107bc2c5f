#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontends/system/whole_file.h"

// Windows' C library has no fsync (it has _commit) and its rename will not replace an existing file, so
// the last step is MoveFileExW. The C library's calls keep the reasons in the words every port uses.
namespace {

std::optional<std::string> Reason(int error) { return std::string{std::strerror(error)}; }

// The reason of a failed rename, in the C library's words where there are some.
int ErrorOfRename(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

// The programs hold paths as UTF-8; Windows takes them as UTF-16.
std::wstring Wide(const std::string& path)
{
    return std::filesystem::path{std::u8string{path.begin(), path.end()}}.wstring();
}

bool WriteAll(int descriptor, std::span<const uint8_t> contents)
{
    while (!contents.empty()) {
        const auto chunk = static_cast<unsigned>(std::min<size_t>(contents.size(), 1U << 30));
        const int written = ::_write(descriptor, contents.data(), chunk);
        if (written <= 0)
            return false;
        contents = contents.subspan(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> contents)
{
    const std::wstring target = Wide(path);
    const std::wstring temporary = target + L".tmp" + std::to_wstring(::_getpid());
    const int descriptor =
        ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (descriptor < 0)
        return Reason(errno);
    bool written = WriteAll(descriptor, contents) && ::_commit(descriptor) == 0;
    int error = errno;
    if (::_close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written &&
        MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        written = false;
        error = ErrorOfRename(GetLastError());
    }
    if (written)
        return std::nullopt;
    ::_wunlink(temporary.c_str());
    return Reason(error);
}
