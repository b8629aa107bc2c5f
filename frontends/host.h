#pragma once

// What every front-end does to put the emulated PC on this computer: the program sees this process's
// environment and writes its standard output to this process's standard output.

#include "machine/machine.h"

void ConnectToHost(Machine& machine);
