// The line editor: one line per call, echoed at the cursor. The buffer keeps what it held beyond the
// cursor (the previous line, characters typed and then erased) for the recall keys.

#include <algorithm>

#include "runtime/console.h"

namespace {

constexpr uint8_t kCtrlA = 1;
constexpr uint8_t kCtrlD = 4;
constexpr uint8_t kCtrlF = 6;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kFirstCharacter = 32;

void Store(Runtime& runtime, uint8_t character)
{
    LineInput& input = runtime.input;
    if (input.length == kLineCapacity)
        return;
    input.buffer[input.length++] = character;
    input.remembered = std::max(input.remembered, input.length);
    PutConsoleCharacter(runtime, character);
}

void EraseOne(Runtime& runtime)
{
    if (runtime.input.length == 0)
        return;
    --runtime.input.length;
    PutConsoleCharacter(runtime, kBackspace);
    PutConsoleCharacter(runtime, ' ');
    PutConsoleCharacter(runtime, kBackspace);
}

void EraseAll(Runtime& runtime)
{
    while (runtime.input.length > 0)
        EraseOne(runtime);
}

bool CanRecall(const LineInput& input) { return input.length < input.remembered && input.length < kLineCapacity; }

void RecallOne(Runtime& runtime)
{
    if (CanRecall(runtime.input))
        Store(runtime, runtime.input.buffer[runtime.input.length]);
}

void RecallAll(Runtime& runtime)
{
    while (CanRecall(runtime.input) && runtime.input.buffer[runtime.input.length] >= kFirstCharacter)
        RecallOne(runtime);
}

void EndLine(Runtime& runtime)
{
    LineInput& input = runtime.input;
    PutConsoleCharacter(runtime, kEnter.character);
    PutConsoleCharacter(runtime, kLineFeed);
    input.buffer[input.length++] = kEnter.character;
    input.buffer[input.length++] = kLineFeed;
    input.remembered = std::max(input.remembered, input.length);
    input.lineHandedOn = true;
}

// Obeys one key; false once the line has ended.
bool EditWith(Runtime& runtime, uint8_t key)
{
    switch (key) {
    case kNoCharacter:
        GetKey(runtime);  // the key's scan code: a key without a character is ignored
        return true;
    case kBackspace:
    case kCtrlS:
        EraseOne(runtime);
        return true;
    case kEscape.character:
    case kCtrlA:
        EraseAll(runtime);
        return true;
    case kCtrlD:
        RecallOne(runtime);
        return true;
    case kCtrlF:
        RecallAll(runtime);
        return true;
    case kEnter.character:
        EndLine(runtime);
        return false;
    default:
        if (key >= kFirstCharacter)
            Store(runtime, key);
        return true;  // Ctrl-Z and the other control characters are ignored
    }
}

}  // namespace

void ReadLine(Runtime& runtime)
{
    runtime.input.length = 0;
    runtime.input.readPosition = 0;
    runtime.input.lineHandedOn = false;
    bool editing = true;
    while (editing) {
        editing = EditWith(runtime, GetKey(runtime));
        CheckCtrlBreak(runtime);  // the echo was a console write
    }
}
