#pragma once

// Files written whole or not at all: the contents go to a temporary file in the same directory, which
// is renamed over the path only once everything is on disk. A reader never sees half a file, and a
// failed write leaves the old file (or none) in place.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Nothing when the file was written; otherwise why not ("No space left on device").
std::optional<std::string> WriteWholeFile(const std::string& path, std::span<const uint8_t> contents);
inline std::optional<std::string> WriteWholeFile(const std::string& path, const std::string& contents)
{
    return WriteWholeFile(path, std::span{reinterpret_cast<const uint8_t*>(contents.data()), contents.size()});
}
