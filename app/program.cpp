#include "app/program.h"

#include "app/keys.h"
#include "app/limit.h"
#include "core/view.h"
#include "picture/frame.h"
#include "picture/sample_engine.h"
#include "platform/platform.h"

namespace {

[[noreturn]] void DrawAndObeyKeys(Platform& platform, int16_t iterationLimit)
{
    SampleEngine engine;  // its workers count the samples ahead of the renderer
    StartSampleEngine(engine, SampleThreadCount());
    ViewState view;
    ResetView(view);
    SetGraphicsMode(platform.machine);
    for (;;) {
        RenderPicture(platform, engine, view, iterationLimit);
        while (!KeyWaiting(platform))
            WaitIdle(platform.machine);
        ObeyKey(platform, view, GetKey(platform));
    }
}

}  // namespace

int RunProgram(Machine& machine)
{
    Platform platform{machine};
    int exitCode = 0;
    try {
        StartUp(platform);
        DrawAndObeyKeys(platform, ReadIterationLimit(platform));
    } catch (const ProgramEnd& end) {
        exitCode = FinishProgram(platform, end);
    }
    MarkProgramEnded(machine, exitCode);
    return exitCode;
}
