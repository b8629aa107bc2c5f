/*
 * Runs one session from the prompt to the exit code: the limit is read, the engine, view and
 * graphics mode are set up, then the loop draws, waits for a key and obeys it. That loop has no
 * exit of its own. A ProgramEnd thrown anywhere below RunProgram unwinds to it and becomes the
 * exit code.
 */
#include "app/program.h"

#include "app/key_commands.h"
#include "app/limit.h"
#include "core/view.h"
#include "engine/sample_engine.h"
#include "picture/frame.h"
#include "platform/platform.h"

namespace {

[[noreturn]] void DrawAndObeyKeys(Platform& platform, const ProgramSettings& settings, int16_t iterationLimit)
{
    // The engine's workers count the samples ahead of the renderer.
    const SampleEngineOwner engine = settings.straightforwardCount
        ? nullptr
        : StartSampleEngine(settings.threads, settings.lanes ? *settings.lanes : VectorLaneKernel());
    if (engine && settings.countingThreads)
        settings.countingThreads(CountingThreads(*engine));
    ViewState view;
    ResetView(view);
    SetGraphicsMode(platform.machine);
    for (;;) {
        if (engine)
            RenderPicture(platform, *engine, view, iterationLimit);
        else
            RenderPictureStraightforward(platform, view, iterationLimit, settings.straightforwardCount);
        while (!KeyWaiting(platform))
            WaitIdle(platform.machine);
        ObeyKey(platform, view, GetKey(platform));
    }
}

}  // namespace

int RunProgram(Machine& machine, const ProgramSettings& settings)
{
    Platform platform{machine};
    int exitCode = 0;
    try {
        StartUp(platform);
        // The limit is an argument, so it is read before the engine starts and before graphics
        // mode replaces the text screen.
        DrawAndObeyKeys(platform, settings, ReadIterationLimit(platform));
    } catch (const ProgramEnd& end) {
        exitCode = FinishProgram(platform, end);
    }
    // Reached through the catch alone, as the drawing loop does not return; another exception
    // would leave the machine unmarked.
    MarkProgramEnded(machine, exitCode);
    return exitCode;
}
