#pragma once

// How the page runs the program: on a thread of its own (the pthreads build), or on the page's only
// thread with the machine's waits yielding to the browser (the Asyncify build). The build picks one of
// web_program_threads.cpp and web_program_single.cpp.

#include "app/program.h"
#include "machine/machine.h"

// Runs the program on a fresh machine, calling the page's observer on the program's thread before each
// keyboard service, its clock kept to the wall clock or not (a link replayed in the machine's time).
// The Asyncify build returns to the browser at the program's first wait and comes back to this call
// until the program ends; the pthreads build returns at once.
void RunProgramOnPage(Machine& machine, const ProgramSettings& settings, KeyboardObserver pageObserver, bool wallClock);

// The machine's clock kept to the wall clock from now on, or not, as this build waits for it.
void KeepPageToWallClock(Machine& machine, bool keep);

// Waits for the program's thread, once the program has ended, so that its machine can go.
void ReleaseProgram();

// True once the program's thread, if it has one, is gone: then web_start's release waits for nothing.
bool ProgramThreadGone();

// True while the program waits for a key and none is in the type-ahead buffer.
bool ProgramWaitsForKeyOnPage(Machine& machine);

// The most threads this build can count with.
int MostPageThreads();
