// The iteration limit as typed: the first run of non-blank characters, across as many lines as it
// takes to find one, read as a signed decimal or $hexadecimal 32-bit number and cut to 16 bits.

#include <optional>
#include <span>

#include "runtime/console.h"

namespace {

constexpr uint8_t kLastBlank = 32;  // codes up to this one separate numbers
constexpr int kLongestRun = 32;
constexpr uint32_t kLargestDecimal = 2147483647;

using Run = std::span<const uint8_t>;

void SkipBlanks(Runtime& runtime)
{
    LineInput& input = runtime.input;
    for (;;) {
        if (!input.lineHandedOn || input.readPosition == input.length)
            ReadLine(runtime);
        else if (input.buffer[input.readPosition] > kLastBlank)
            return;
        else
            ++input.readPosition;
    }
}

Run TakeRun(LineInput& input)
{
    int start = input.readPosition;
    while (input.readPosition < input.length && input.readPosition - start < kLongestRun &&
           input.buffer[input.readPosition] > kLastBlank)
        ++input.readPosition;
    return Run{input.buffer.data() + start, static_cast<size_t>(input.readPosition - start)};
}

std::optional<uint32_t> DigitValue(uint8_t character, uint32_t base)
{
    uint32_t value = 0;
    if (character >= '0' && character <= '9')
        value = character - '0';
    else if (character >= 'A' && character <= 'F')
        value = character - 'A' + 10;
    else if (character >= 'a' && character <= 'f')
        value = character - 'a' + 10;
    else
        return std::nullopt;
    if (value >= base)
        return std::nullopt;
    return value;
}

// Digits of the base whose value stays within largest; nothing when there are none.
std::optional<uint32_t> ParseDigits(Run digits, uint32_t base, uint64_t largest)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (uint8_t character : digits) {
        std::optional<uint32_t> digit = DigitValue(character, base);
        if (!digit)
            return std::nullopt;
        value = value * base + *digit;
        if (value > largest)
            return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// A sign, then decimal digits or $ and hexadecimal ones, using up the whole run.
std::optional<uint32_t> ParseNumber(Run run)
{
    bool negative = !run.empty() && run.front() == '-';
    if (!run.empty() && (run.front() == '+' || run.front() == '-'))
        run = run.subspan(1);
    std::optional<uint32_t> magnitude;
    if (!run.empty() && run.front() == '$')
        magnitude = ParseDigits(run.subspan(1), 16, UINT32_MAX);
    else
        magnitude = ParseDigits(run, 10, kLargestDecimal + (negative ? 1 : 0));
    if (!magnitude)
        return std::nullopt;
    return negative ? 0u - *magnitude : *magnitude;
}

// The rest of the line, up to and including its line end, goes unread.
void DiscardLine(LineInput& input)
{
    input.readPosition = input.length;
    input.lineHandedOn = false;
}

}  // namespace

int16_t ReadNumberLine(Runtime& runtime)
{
    SkipBlanks(runtime);
    std::optional<uint32_t> value = ParseNumber(TakeRun(runtime.input));
    if (!value)
        AbortWithError(kErrorInvalidNumericFormat, kAtReadNumberLine);
    DiscardLine(runtime.input);
    return static_cast<int16_t>(static_cast<uint16_t>(*value));
}
