/*
 * Reads the iteration limit, then draws a picture, waits for a key and obeys it, over and over.
 * The loop has no exit of its own: a ProgramEnd exception leaves it, and RunProgram turns that
 * into the exit code. Unwinding destroys the engine before FinishProgram runs.
 */
#include "app/program.h"

#include "app/key_commands.h"
#include "app/limit.h"
#include "core/view.h"
#include "engine/sample_engine.h"
#include "picture/frame.h"
#include "runtime/runtime.h"

namespace {

[[noreturn]] void DrawAndObeyKeys(Runtime& runtime, const ProgramSettings& settings, int16_t iterationLimit)
{
    // The engine's workers count the samples ahead of the renderer.
    const SampleEngineOwner engine = settings.straightforwardCount
        ? nullptr
        : StartSampleEngine(settings.threads, settings.lanes ? *settings.lanes : VectorLaneKernel(), nullptr,
                            settings.countingThreads);
    ViewState view;
    ResetView(view);
    SetGraphicsMode(runtime.machine);
    for (;;) {
        if (settings.pictureView)
            settings.pictureView(view, iterationLimit);
        if (engine)
            RenderPicture(runtime, *engine, view, iterationLimit);
        else
            RenderPictureStraightforward(runtime, view, iterationLimit, settings.straightforwardCount);
        while (!KeyWaiting(runtime))
            WaitIdle(runtime.machine);
        ObeyKey(runtime, view, GetKey(runtime));
    }
}

}  // namespace

int RunProgram(Machine& machine, const ProgramSettings& settings)
{
    Runtime runtime{machine};
    int exitCode = 0;
    try {
        StartUp(runtime);
        // The argument is evaluated before the call, so the prompt comes before graphics mode, and
        // a ProgramEnd thrown while reading is caught here too.
        DrawAndObeyKeys(runtime, settings, ReadIterationLimit(runtime));
    } catch (const ProgramEnd& end) {
        exitCode = FinishProgram(runtime, end);
    }
    MarkProgramEnded(machine, exitCode);
    return exitCode;
}
