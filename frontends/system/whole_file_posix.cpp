#include "frontends/system/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

std::optional<std::string> Reason(int error) { return std::string{std::strerror(error)}; }

// Every byte, through short writes and interruptions.
bool WriteAll(int descriptor, std::span<const uint8_t> contents)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(descriptor, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        contents = contents.subspan(static_cast<size_t>(written));
    }
    return true;
}

// Opens, writes and closes; the first failure's errno, or 0.
int WriteThrough(const std::string& path, int flags, std::span<const uint8_t> contents, bool sync)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (descriptor < 0)
        return errno;
    int error = WriteAll(descriptor, contents) && (!sync || ::fsync(descriptor) == 0) ? 0 : errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> contents)
{
    // A device or a pipe (/dev/null, /dev/stdout) is written as it is: replacing it would be wrong.
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        const int error = WriteThrough(path, O_TRUNC, contents, false);
        return error == 0 ? std::nullopt : Reason(error);
    }
    // Through a symbolic link, the file it names is replaced, and the link stays.
    std::string target = path;
    if (std::error_code error; exists && std::filesystem::is_symlink(path, error))
        target = std::filesystem::canonical(path, error).string();
    // The temporary name is unique to this process, in the target's directory so that the rename
    // cannot cross file systems.
    const std::string temporary = target + ".tmp" + std::to_string(::getpid());
    int error = WriteThrough(temporary, O_TRUNC, contents, true);
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        return std::nullopt;
    ::unlink(temporary.c_str());
    return Reason(error);
}
