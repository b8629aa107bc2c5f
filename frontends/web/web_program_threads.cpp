// The pthreads build: the program on its own thread, as in the desktop viewer, and the sample engine's
// workers as Web Workers from the pool the page starts with.

#include <pthread.h>

#include <cerrno>

#include "frontends/web/web_program.h"

namespace {

struct ProgramRun {
    Machine* machine = nullptr;
    ProgramSettings settings;
    pthread_t thread{};
    bool started = false;  // and not yet joined
};

ProgramRun run;

void* RunOnThread(void*)
{
    RunProgram(*run.machine, run.settings);
    return nullptr;
}

}  // namespace

void RunProgramOnPage(Machine& machine, const ProgramSettings& settings, KeyboardObserver pageObserver, bool wallClock)
{
    SetKeyboardObserver(machine, pageObserver);
    KeepPageToWallClock(machine, wallClock);
    run.machine = &machine;
    run.settings = settings;
    run.started = pthread_create(&run.thread, nullptr, &RunOnThread, nullptr) == 0;
}

void KeepPageToWallClock(Machine& machine, bool keep) { KeepToWallClock(machine, keep); }

// Joins the program's thread only once it has gone: the page's thread must not wait (the browser's
// main thread blocks nothing).
bool ProgramThreadGone()
{
    if (run.started && pthread_tryjoin_np(run.thread, nullptr) != EBUSY)
        run.started = false;
    return !run.started;
}

void ReleaseProgram()
{
    if (run.started)
        pthread_join(run.thread, nullptr);
    run.started = false;
}

bool ProgramWaitsForKeyOnPage(Machine& machine) { return ProgramWaitsForKey(machine) && TypeAheadEmpty(machine); }

int MostPageThreads() { return 256; }
