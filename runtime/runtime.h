#pragma once

// The services between the program and the user's keyboard and text screen: the start-up checks, the
// console with its line editor, the two keyboard operations, Ctrl-Break, and the program's end.

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "machine/machine.h"
#include "runtime/ending.h"

// The console's run-time error: segment 4 is the console.
inline constexpr uint8_t kErrorInvalidNumericFormat = 106;
inline constexpr CodeLocation kAtReadNumberLine{0x0004, 0x0001};  // the typed limit is not a number

inline constexpr int kLineCapacity = 126;  // characters a typed line may hold

// The text window (the whole screen) and the one attribute every character is written in.
struct Console {
    int rows = kTextRows;
    uint8_t attribute = kDefaultTextAttribute;
};

// The line editor's buffer, which keeps what was typed (and erased) for the recall keys, and the
// number reader's place in the last line handed on.
struct LineInput {
    std::array<uint8_t, kLineCapacity + 2> buffer{};  // room for the carriage return and line feed
    int length = 0;                                   // characters in the line being edited or handed on
    int remembered = 0;                               // characters the buffer still holds, for Ctrl-D and Ctrl-F
    int readPosition = 0;                             // the number reader's place in the handed-on line
    bool lineHandedOn = false;
};

struct Runtime {
    Machine& machine;
    uint8_t pendingScanCode = 0;
    std::atomic<bool> breakFlag{false};
    Console console{};
    LineInput input{};
};

void StartUp(Runtime& runtime);  // coprocessor check, console set-up, Ctrl-Break hook
void WritePrompt(Runtime& runtime, std::string_view text);
int16_t ReadNumberLine(Runtime& runtime);
bool KeyWaiting(Runtime& runtime);
uint8_t GetKey(Runtime& runtime);

// What the program's entry does with an end: removes the Ctrl-Break hook, writes the run-time error
// report when there is one, and gives the exit code.
int FinishProgram(Runtime& runtime, const ProgramEnd& end);
