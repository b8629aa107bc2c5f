// The Asyncify build: the program runs on the page's only thread. Its waits for a key hand the thread
// back to the browser until a key arrives, and while it draws it lets the browser in between blocks
// now and then, so that the page shows the picture growing and keys get through; at a pace it waits
// for the wall clock before each block the same way (so a block shows at its poll, one block's time
// before the threaded build shows it).

#include <emscripten.h>

#include <algorithm>

#include "frontends/web/web_program.h"

namespace {

// How long the program draws before it lets the browser in: short enough for keys to feel at once,
// long enough that the yields (each what the browser has to do meanwhile: a frame, keys) cost little.
constexpr double kDrawingSliceMs = 30;

// The page's clock is dear beside a key test (a call out to the browser), so a drawing program looks at
// it once in this many tests: a slice runs a few blocks longer at most.
constexpr int kTestsPerClockLook = 8;

// How long a waiting program sleeps at most before it looks for a key again: the page wakes it as it
// types one, so this is only for keys that come another way.
constexpr int kKeyLookMs = 250;

// Hands the thread back to the browser until the page has typed a key (it calls Module.wakeProgram)
// or the time is up.
EM_JS(void, SleepUntilKeyOr, (int milliseconds), {
    Asyncify.handleSleep(function(wakeUp) {
        var woken = false;
        var resume = function()
        {
            if (woken)
                return;
            woken = true;
            clearTimeout(timer);
            Module["wakeProgram"] = null;
            wakeUp();
        };
        var timer = setTimeout(resume, milliseconds);
        Module["wakeProgram"] = function() { setTimeout(resume, 0); };
    });
});

// Lets the browser in and comes back once it has run what was waiting: a message the page posts to
// itself, which a browser runs at once, where a zero timeout that follows another waits 4 ms (a tenth
// of every slice).
EM_JS(void, LetTheBrowserIn, (), {
    Asyncify.handleSleep(function(wakeUp) {
        var channel = Module["browserChannel"];
        if (!channel)
            channel = Module["browserChannel"] = new MessageChannel();
        channel.port1.onmessage = function() { wakeUp(); };
        channel.port2.postMessage(0);
    });
});

constexpr double kNanosecondsPerMillisecond = 1e6;

struct PageRun {
    Machine* machine = nullptr;
    KeyboardObserver pageObserver;
    bool waiting = false;
    double lastYield = 0;
    int testsSinceClock = 0;
};

PageRun run;

void LetTheBrowserInWhenDue()
{
    if (++run.testsSinceClock < kTestsPerClockLook)
        return;
    run.testsSinceClock = 0;
    if (emscripten_get_now() - run.lastYield < kDrawingSliceMs)
        return;
    LetTheBrowserIn();
    run.lastYield = emscripten_get_now();
}

// Runs on the program's side before each keyboard service: a read or an idle wait returns here only
// once a key is waiting, so the machine's own wait never blocks.
void BeforeKeyboardCall(void*, KeyboardCall call)
{
    Machine& machine = *run.machine;
    run.pageObserver.beforeCall(run.pageObserver.context, call);
    if (call == KeyboardCall::Test) {
        // At a pace, the program waits here for the wall clock, before each block, with the browser in.
        for (auto due = WallTimeUntilClock(machine); due.count() > 0; due = WallTimeUntilClock(machine)) {
            emscripten_sleep(
                static_cast<unsigned>(std::min<double>(kDrawingSliceMs, due.count() / kNanosecondsPerMillisecond) + 1));
            run.lastYield = emscripten_get_now();
        }
        LetTheBrowserInWhenDue();
        return;
    }
    // A key already waiting (a link replayed in the machine's time types each as the program looks)
    // lets the browser in no sooner than drawing would: short pictures one after another are a slice.
    if (!TypeAheadEmpty(machine))
        return LetTheBrowserInWhenDue();
    run.waiting = true;
    while (TypeAheadEmpty(machine))
        SleepUntilKeyOr(kKeyLookMs);
    run.waiting = false;
    run.lastYield = emscripten_get_now();
}

}  // namespace

void RunProgramOnPage(Machine& machine, const ProgramSettings& settings, KeyboardObserver pageObserver, bool wallClock)
{
    run = {&machine, pageObserver, false, emscripten_get_now()};
    KeepPageToWallClock(machine, wallClock);
    SetKeyboardObserver(machine, {nullptr, &BeforeKeyboardCall});
    RunProgram(machine, settings);
}

void KeepPageToWallClock(Machine& machine, bool keep) { KeepToWallClock(machine, keep, false); }

void ReleaseProgram() {}

bool ProgramThreadGone() { return true; }

bool ProgramWaitsForKeyOnPage(Machine& machine)
{
    return run.machine == &machine && run.waiting && TypeAheadEmpty(machine);
}

int MostPageThreads() { return 1; }
