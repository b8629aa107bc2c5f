#include "app/program.h"

#include "app/keys.h"
#include "app/limit.h"
#include "core/view.h"
#include "picture/frame.h"
#include "picture/render.h"
#include "platform/platform.h"

namespace {

[[noreturn]] void DrawAndObeyKeys(Platform& platform, int16_t iterationLimit)
{
    ViewState view;
    ResetView(view);
    SetGraphicsMode(platform.machine);
    for (;;) {
        RenderPicture(platform, view, iterationLimit);
        while (!KeyWaiting(platform))
            WaitIdle(platform.machine);
        ObeyKey(platform, view, GetKey(platform));
    }
}

} // namespace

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
