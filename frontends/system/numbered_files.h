#pragma once

// Files numbered in a directory, as screenshots and shots are: PREFIX0001.png, PREFIX0002.png, ... A
// new run goes on after the highest number there, so it never writes over an earlier run's files.

#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The number in a name PREFIX + digits + (".…" or "-…") holding the extension, if it is one of them.
std::optional<int> NumberInName(std::string_view name, std::string_view prefix, std::string_view extension);

// The number after the highest of the directory's PREFIX + digits + (".…" or "-…") names that hold the
// extension (0007.png, 0007-copy.png, 0007.png.tmp123), 1 when there is none; or why the directory
// cannot be read ("Permission denied", "Too many levels of symbolic links"), so that a caller stops
// rather than guesses.
inline constexpr int kHighestNumber = std::numeric_limits<int>::max();
inline constexpr std::string_view kNumbersUsedUp = "the numbers are used up";

struct NextNumber {
    int number = 1;
    std::optional<std::string> failure;
};
NextNumber NumberAfterHighest(const std::string& directory, std::string_view prefix, std::string_view extension);

// PREFIX + the number in at least four digits + SUFFIX. Past 9999 the names have five digits, and sort
// after the four-digit ones only in a version sort (ls -v, sort -V).
std::string NumberedName(std::string_view prefix, int number, std::string_view suffix);
