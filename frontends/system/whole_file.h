#pragma once

// Files written whole or not at all: the contents go to a temporary file in the same directory, which
// is renamed over the path only once everything is on disk. A reader never sees half a file, and a
// failed write leaves the old file (or none) in place.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Nothing when the file was written; otherwise why not ("No space left on device").
std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> contents);
inline std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& contents)
{
    return WriteWholeFile(path, std::span{reinterpret_cast<const uint8_t*>(contents.data()), contents.size()});
}

// The name of the temporary file beside a file of the name: the name, cut to leave room where the
// whole would be longer than a name may be (longestName bytes, cut between characters), then ".tmp"
// and six random letters or digits, so that another process cannot guess it.
std::string TemporaryName(std::string_view name, size_t longestName);

// Whether two paths name one file or folder, which writing both would make the last one written win:
// the same file by identity (links, other spellings, and on Windows letters in another case), or, for
// names not there yet, the same name in the same folder. Devices, pipes and streams are written into,
// so they name no file here.
bool NameOneFile(const std::string& path, const std::string& other);
