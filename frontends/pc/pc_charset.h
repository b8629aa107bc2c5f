#pragma once

// The PC character set (code page 437) and Unicode: what each of the 256 character codes shows on the
// screen, and which code a typed character stands for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Codes 1 to 31 and 127 are their screen pictographs, not control characters; code 0 shows as a blank.
char32_t PcCharToUnicode(uint8_t code);

// The code that shows the character, if the PC character set has it. A blank is 32, never 0.
std::optional<uint8_t> UnicodeToPcChar(char32_t character);

// One UTF-8 character starting at text[index]; moves index past it. A malformed sequence (a stray or
// missing continuation byte, a longer form than the shortest, a surrogate, a value past U+10FFFF) gives
// nullopt and index moves past its bad bytes.
std::optional<char32_t> DecodeUtf8Character(std::string_view text, size_t& index);

// Appends the character to text in UTF-8.
void AppendUtf8(std::string& text, char32_t character);
