/*
 * Makes a temporary file's name out of the file's own name, a fixed mark and random characters,
 * shortening only the name's part.
 */
#include "frontends/system/whole_file.h"

#include <random>

std::string TemporaryName(std::string_view name, size_t longestName)
{
    constexpr std::string_view kMark = ".tmp";
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr size_t kRandomLetters = 6;
    constexpr size_t kSuffix = kMark.size() + kRandomLetters;
    size_t kept = name.size();
    if (kept + kSuffix > longestName) {
        // The suffix takes 10 bytes, so a limit of 255 keeps at most 245.
        kept = longestName > kSuffix ? longestName - kSuffix : 0;
        // name[kept] is the first byte dropped; a UTF-8 continuation byte there means the cut
        // splits a character.
        while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
            --kept;  // not inside a character
    }
    std::string temporary{name.substr(0, kept)};
    temporary += kMark;
    std::random_device random;
    std::uniform_int_distribution<size_t> letter{0, kLetters.size() - 1};
    for (size_t count = 0; count < kRandomLetters; ++count)
        temporary += kLetters[letter(random)];
    return temporary;
}
