#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// The final part of a path, after its last slash or backslash.
std::string_view NameOf(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\:");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool SameLetters(std::string_view text, std::string_view upper)
{
    return std::ranges::equal(text, upper,
                              [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// The devices every folder holds (NUL, CON, COM1, NUL.txt: an extension does not make a file of
// one), and names in the device space (\\.\PIPE\x): written into, never replaced, and never given
// a temporary name beside them (which would be the device again).
bool NamesADevice(std::string_view path)
{
    if (path.starts_with("\\\\.\\") || path.starts_with("//./"))
        return true;
    const std::string_view name = NameOf(path);
    if (SameLetters(name, "CONIN$") || SameLetters(name, "CONOUT$"))
        return true;
    std::string_view stem = name.substr(0, name.find('.'));
    while (stem.ends_with(' '))
        stem.remove_suffix(1);
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
        if (SameLetters(stem, device))
            return true;
    }
    return stem.size() == 4 && (SameLetters(stem.substr(0, 3), "COM") || SameLetters(stem.substr(0, 3), "LPT")) &&
        stem[3] >= '1' && stem[3] <= '9';
}

// A device is opened as it is: nothing created, nothing cut short.
std::optional<std::string> WriteIntoDevice(const std::string& path, std::span<const uint8_t> contents)
{
    const int descriptor = ::_wopen(Wide(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0)
        return std::string{NameOf(path)} + " is a device that cannot be opened (" + std::strerror(errno) + ")";
    const bool written = WriteAll(descriptor, contents);
    const int error = errno;
    if (::_close(descriptor) != 0 || !written)
        return Reason(written ? errno : error);
    return std::nullopt;
}

constexpr size_t kLongestName = 255;

// A new file of a random name beside the target (CREATE_NEW: never one that is there), or -errno.
int CreateTemporary(const std::string& path, std::wstring& temporary)
{
    const std::string_view name = NameOf(path);
    const std::string folder{std::string_view{path}.substr(0, path.size() - name.size())};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = Wide(folder + TemporaryName(name, kLongestName));
        const int descriptor = ::_wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                        _S_IREAD | _S_IWRITE);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor >= 0 ? descriptor : -errno;
    }
    return -EEXIST;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> contents)
{
    if (NamesADevice(path))
        return WriteIntoDevice(path, contents);
    const std::wstring target = Wide(path);
    std::wstring temporary;
    const int descriptor = CreateTemporary(path, temporary);
    if (descriptor < 0)
        return Reason(-descriptor);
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

namespace {

// The file's volume and index, when it is there.
std::optional<BY_HANDLE_FILE_INFORMATION> IdentityOf(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known ? std::optional{information} : std::nullopt;
}

std::wstring FullPath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length > full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    }
    full.resize(length);
    return full;
}

}  // namespace

// Windows' names are the same in any case: a.bin and A.BIN are one file.
bool NameOneFile(const std::string& path, const std::string& other)
{
    if (NamesADevice(path) || NamesADevice(other))
        return false;
    const auto first = IdentityOf(Wide(path));
    const auto second = IdentityOf(Wide(other));
    if (first || second) {
        return first && second && first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
            first->nFileIndexHigh == second->nFileIndexHigh && first->nFileIndexLow == second->nFileIndexLow;
    }
    const std::wstring one = FullPath(Wide(path));
    const std::wstring two = FullPath(Wide(other));
    return CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), two.c_str(), static_cast<int>(two.size()),
                                TRUE) == CSTR_EQUAL;
}
