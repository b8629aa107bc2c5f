#pragma once

// The program: the prompt for the iteration limit, then the loop of drawing and obeying keys. It runs
// on the emulated PC, on the caller's thread; when it ends it marks the machine ended and returns the
// exit code.

#include "machine/machine.h"

int RunProgram(Machine& machine);
