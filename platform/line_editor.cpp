// The line editor: one line per call, echoed at the cursor. The buffer keeps what it held beyond the
// cursor (the previous line, characters typed and then erased) for the recall keys.

#include <algorithm>

#include "platform/console.h"

namespace {

constexpr uint8_t kCtrlA = 1;
constexpr uint8_t kCtrlD = 4;
constexpr uint8_t kCtrlF = 6;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kFirstCharacter = 32;

void Store(Platform& platform, uint8_t character)
{
    LineInput& input = platform.input;
    if (input.length == kLineCapacity)
        return;
    input.buffer[input.length++] = character;
    input.remembered = std::max(input.remembered, input.length);
    PutConsoleCharacter(platform, character);
}

void EraseOne(Platform& platform)
{
    if (platform.input.length == 0)
        return;
    --platform.input.length;
    PutConsoleCharacter(platform, kBackspace);
    PutConsoleCharacter(platform, ' ');
    PutConsoleCharacter(platform, kBackspace);
}

void EraseAll(Platform& platform)
{
    while (platform.input.length > 0)
        EraseOne(platform);
}

bool CanRecall(const LineInput& input) { return input.length < input.remembered && input.length < kLineCapacity; }

void RecallOne(Platform& platform)
{
    if (CanRecall(platform.input))
        Store(platform, platform.input.buffer[platform.input.length]);
}

void RecallAll(Platform& platform)
{
    while (CanRecall(platform.input) && platform.input.buffer[platform.input.length] >= kFirstCharacter)
        RecallOne(platform);
}

void EndLine(Platform& platform)
{
    LineInput& input = platform.input;
    PutConsoleCharacter(platform, kEnter.character);
    PutConsoleCharacter(platform, kLineFeed);
    input.buffer[input.length++] = kEnter.character;
    input.buffer[input.length++] = kLineFeed;
    input.remembered = std::max(input.remembered, input.length);
    input.lineHandedOn = true;
}

// Obeys one key; false once the line has ended.
bool EditWith(Platform& platform, uint8_t key)
{
    switch (key) {
    case kNoCharacter:
        GetKey(platform);  // the key's scan code: a key without a character is ignored
        return true;
    case kBackspace:
    case kCtrlS:
        EraseOne(platform);
        return true;
    case kEscape.character:
    case kCtrlA:
        EraseAll(platform);
        return true;
    case kCtrlD:
        RecallOne(platform);
        return true;
    case kCtrlF:
        RecallAll(platform);
        return true;
    case kEnter.character:
        EndLine(platform);
        return false;
    default:
        if (key >= kFirstCharacter)
            Store(platform, key);
        return true;  // Ctrl-Z and the other control characters are ignored
    }
}

}  // namespace

void ReadLine(Platform& platform)
{
    platform.input.length = 0;
    platform.input.readPosition = 0;
    platform.input.lineHandedOn = false;
    bool editing = true;
    while (editing) {
        editing = EditWith(platform, GetKey(platform));
        CheckCtrlBreak(platform);  // the echo was a console write
    }
}
