#pragma once

// The console's own pieces, shared by the prompt, the line editor and the keyboard operations.

#include <cstdint>

#include "runtime/runtime.h"

// One character at the cursor, straight into the text display, with the controls of WritePrompt.
void PutConsoleCharacter(Runtime& runtime, uint8_t character);

// Ends the program when Ctrl-Break was pressed: every console write and every GetKey ends with it.
void CheckCtrlBreak(Runtime& runtime);

// Reads one line with the line editor and hands it on, with a carriage return and line feed appended,
// in runtime.input for the number reader.
void ReadLine(Runtime& runtime);
