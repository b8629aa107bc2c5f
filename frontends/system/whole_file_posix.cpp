#include "frontends/system/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kLongestName = NAME_MAX;

// Past this many links a path is a loop, as the system's own calls count.
constexpr int kMostLinks = 40;

std::string Reason(int error) { return std::strerror(error); }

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

// Writes and closes; the first failure's errno, or 0.
int WriteAndClose(int descriptor, std::span<const uint8_t> contents, bool sync)
{
    int error = WriteAll(descriptor, contents) && (!sync || ::fsync(descriptor) == 0) ? 0 : errno;
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    return error;
}

// The descriptor a name stands for: /dev/stdout, /dev/fd/N, /proc/self/fd/N. Opening such a name
// opens the file behind the descriptor afresh, at its start, where a stream redirected to a file
// (>> log) is to be written after what it holds.
std::optional<int> DescriptorNamed(std::string_view path)
{
    constexpr std::string_view kStreams[] = {"/dev/stdin", "/dev/stdout", "/dev/stderr"};
    for (int stream = 0; stream < 3; ++stream) {
        if (path == kStreams[stream])
            return stream;
    }
    const std::string ownFolder = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (std::string_view folder : {std::string_view{"/dev/fd/"}, std::string_view{"/proc/self/fd/"},
                                    std::string_view{"/proc/thread-self/fd/"}, std::string_view{ownFolder}}) {
        if (!path.starts_with(folder))
            continue;
        const std::string_view number = path.substr(folder.size());
        int descriptor = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), descriptor);
        if (error == std::errc{} && end == number.data() + number.size() && !number.empty() && descriptor >= 0)
            return descriptor;
    }
    return std::nullopt;
}

std::string_view FolderOf(std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash + 1);
}

// Where a path's symbolic links lead, link by link, without asking for the working directory's name
// (which a folder deeper than PATH_MAX has none of) and without the last one existing (a dangling link
// names the file to create); or the errno that stops it.
struct ResolvedPath {
    std::string path;
    std::optional<int> descriptor = std::nullopt;
    int error = 0;
};

ResolvedPath ResolveLinks(const std::string& path)
{
    ResolvedPath resolved{.path = path};
    for (int links = 0; links <= kMostLinks; ++links) {
        if ((resolved.descriptor = DescriptorNamed(resolved.path)))
            return resolved;
        struct stat status {};
        if (::lstat(resolved.path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return resolved;
        std::string target(static_cast<size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
        const ssize_t length = ::readlink(resolved.path.c_str(), target.data(), target.size());
        if (length < 0) {
            resolved.error = errno;
            return resolved;
        }
        target.resize(static_cast<size_t>(length));
        resolved.path = target.starts_with('/') ? target : std::string{FolderOf(resolved.path)} + target;
    }
    resolved.error = ELOOP;
    return resolved;
}

// A new file of a random name beside the target, never one that is there (a file or a link planted
// in a shared folder): its descriptor and name, or the errno.
int CreateTemporary(const std::string& target, std::string& temporary)
{
    const std::string_view folder = FolderOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = std::string{folder} + TemporaryName(std::string_view{target}.substr(folder.size()), kLongestName);
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor >= 0 ? descriptor : -errno;
    }
    return -EEXIST;
}

// Why the temporary file could not be made: the folder's reason when it is the folder's.
std::string CreationFailure(const std::string& target, int error)
{
    if (error != EACCES && error != EPERM && error != EROFS)
        return Reason(error);
    std::string folder{FolderOf(target)};
    if (folder.size() > 1)
        folder.pop_back();
    return "cannot create a file in its folder " + (folder.empty() ? std::string{"."} : folder) + ": " + Reason(error);
}

}  // namespace

std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> contents)
{
    const ResolvedPath resolved = ResolveLinks(path);
    if (resolved.error != 0)
        return Reason(resolved.error);
    // A stream is written into where it stands.
    if (resolved.descriptor) {
        if (!WriteAll(*resolved.descriptor, contents))
            return Reason(errno);
        return std::nullopt;
    }
    // A device, a pipe or a terminal is written into as it is: replacing it would be wrong.
    const std::string& target = resolved.path;
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        const int descriptor = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        const int error = descriptor < 0 ? errno : WriteAndClose(descriptor, contents, false);
        return error == 0 ? std::nullopt : std::optional{Reason(error)};
    }
    // Through a symbolic link, the file it names is replaced (or created), and the link stays; the
    // temporary file is in the target's folder so that the rename cannot cross file systems.
    std::string temporary;
    const int descriptor = CreateTemporary(target, temporary);
    if (descriptor < 0)
        return CreationFailure(target, -descriptor);
    int error = WriteAndClose(descriptor, contents, true);
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error == 0)
        return std::nullopt;
    ::unlink(temporary.c_str());
    return Reason(error);
}

namespace {

// A file or folder's identity, when it is one (not a device, a pipe or a stream).
struct FileIdentity {
    bool exists = false;
    bool file = false;
    dev_t device = 0;
    ino_t inode = 0;
};

FileIdentity IdentityOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.empty() ? "." : path.c_str(), &status) != 0)
        return {};
    return {true, S_ISREG(status.st_mode) || S_ISDIR(status.st_mode), status.st_dev, status.st_ino};
}

bool SameFile(const FileIdentity& one, const FileIdentity& other)
{
    return one.file && other.file && one.device == other.device && one.inode == other.inode;
}

}  // namespace

bool NameOneFile(const std::string& path, const std::string& other)
{
    const ResolvedPath one = ResolveLinks(path);
    const ResolvedPath two = ResolveLinks(other);
    if (one.descriptor || two.descriptor || one.error != 0 || two.error != 0)
        return false;
    const FileIdentity first = IdentityOf(one.path);
    const FileIdentity second = IdentityOf(two.path);
    if (first.exists || second.exists)
        return SameFile(first, second);
    const std::string_view firstFolder = FolderOf(one.path);
    const std::string_view secondFolder = FolderOf(two.path);
    return std::string_view{one.path}.substr(firstFolder.size()) ==
        std::string_view{two.path}.substr(secondFolder.size()) &&
        SameFile(IdentityOf(std::string{firstFolder}), IdentityOf(std::string{secondFolder}));
}
