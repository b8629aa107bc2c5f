#pragma once

// The program: the prompt for the iteration limit, then the loop of drawing and obeying keys. It runs
// on the emulated PC and returns its exit code when it ends.

#include "machine/machine.h"

int RunProgram(Machine& machine);
