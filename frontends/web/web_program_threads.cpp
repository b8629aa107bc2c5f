// The pthreads build: the program on its own thread, as in the desktop viewer, and the sample engine's
// workers as Web Workers from the pool the page starts with.

#include <thread>

#include "frontends/web/web_program.h"

namespace {

std::thread program;

}  // namespace

void RunProgramOnPage(Machine& machine, const ProgramSettings& settings, KeyboardObserver pageObserver)
{
    SetKeyboardObserver(machine, pageObserver);
    program = std::thread{[&machine, settings] { RunProgram(machine, settings); }};
}

void ReleaseProgram()
{
    if (program.joinable())
        program.join();
}

bool ProgramWaitsForKeyOnPage(Machine& machine) { return ProgramWaitsForKey(machine) && TypeAheadEmpty(machine); }

int MostPageThreads() { return 256; }
