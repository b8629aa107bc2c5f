/*
 * Finds the number a new run of numbered files starts at by listing the directory once, reading
 * the number out of each matching name and going one past the highest, and builds names from such
 * numbers.
 */
#include "frontends/system/numbered_files.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frontends/system/host_process.h"

std::optional<int> NumberInName(std::string_view name, std::string_view prefix, std::string_view extension)
{
    if (name.find(extension, prefix.size()) == std::string_view::npos)
        return std::nullopt;
    if (!name.starts_with(prefix))
        return std::nullopt;
    name.remove_prefix(prefix.size());
    int number = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The digits must stop at a '.' or '-': after the prefix, 0007-copy.png gives 7, while
    // 0007x.png gives nothing.
    if (error != std::errc{} || end == name.data() || end == name.data() + name.size() || (*end != '.' && *end != '-'))
        return std::nullopt;
    return number;
}

NextNumber NumberAfterHighest(const std::string& directory, std::string_view prefix, std::string_view extension)
{
    std::error_code error;
    int highest = 0;
    // One listing, however many names: a search name by name never ends when every check fails.
    for (std::filesystem::directory_iterator entry{PathOfUtf8(directory), error}, end; !error && entry != end;
         entry.increment(error)) {
        if (auto number = NumberInName(Utf8OfPath(entry->path().filename()), prefix, extension);
            number && *number > highest)
            highest = *number;
    }
    // A listing that breaks off midway fails as well, since the unread entries may hold a higher
    // number.
    if (error)
        return {0, error.message()};
    // Adding one to the largest int would overflow.
    if (highest == kHighestNumber)
        return {0, std::string{kNumbersUsedUp}};
    return {highest + 1, std::nullopt};
}

std::string NumberedName(std::string_view prefix, int number, std::string_view suffix)
{
    char digits[16];
    // Pads without cutting: 7 becomes 0007, 12345 stays whole.
    std::snprintf(digits, sizeof digits, "%04d", number);
    std::string name{prefix};
    name += digits;
    name += suffix;
    return name;
}
