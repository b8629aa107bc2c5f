/*
 * Both ways out throw a ProgramEnd, so local objects are destroyed on the way up.
 */
#include "runtime/ending.h"

void EndProgram(uint8_t exitCode) { throw ProgramEnd{exitCode, false, {}}; }

void AbortWithError(uint8_t number, CodeLocation where) { throw ProgramEnd{number, true, where}; }
