/*
 * Writes a file by way of a temporary one: write, fsync, close, then rename over the path. Each
 * step runs only if the ones before it succeeded, except that the descriptor is closed either way,
 * and on failure the temporary is removed.
 */
#include "frontends/shared/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::optional<std::string> Reason(int error) { return std::string{std::strerror(error)}; }

// Every byte, through short writes and interruptions.
bool WriteAll(int descriptor, std::span<const uint8_t> contents)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(descriptor, contents.data(), contents.size());
        // An interrupted call wrote nothing, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        contents = contents.subspan(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> contents)
{
    // The temporary name is unique to this process, in the target's directory so that the rename
    // cannot cross file systems.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return Reason(errno);
    // The fsync comes before the rename, so that the path does not come to name contents that are
    // not yet on disk.
    bool written = WriteAll(descriptor, contents) && ::fsync(descriptor) == 0;
    // Kept now because close and unlink may change errno; a failed close replaces it only when the
    // writing succeeded, so the first failure is reported.
    int error = errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (written)
        return std::nullopt;
    ::unlink(temporary.c_str());
    return Reason(error);
}

std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& contents)
{
    return WriteWholeFile(path, std::span{reinterpret_cast<const uint8_t*>(contents.data()), contents.size()});
}
