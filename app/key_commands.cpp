#include "app/key_commands.h"

#include "picture/frame.h"

namespace {

constexpr int32_t kPanStep = 50;

}  // namespace

void ObeyKey(Runtime& runtime, ViewState& view, uint8_t key)
{
    switch (key) {
    case kNoCharacter:
        if (GetKey(runtime) == kHome.scanCode)
            ResetView(view);  // drawn over the old picture: no clearing
        return;
    case kEscape.character:
        SetTextMode(runtime.machine);
        EndProgram(0);
    case '8':
        PanBy(view, 0, -kPanStep);
        return;
    case '6':
        PanBy(view, kPanStep, 0);
        return;
    case '2':
        PanBy(view, 0, kPanStep);
        return;
    case '4':
        PanBy(view, -kPanStep, 0);
        return;
    case '-':
        ClearScreen(runtime.machine);
        ZoomOut(view);
        return;
    case '+':
        ClearScreen(runtime.machine);
        ZoomIn(view);
        return;
    default:
        return;  // every other key just draws the picture again
    }
}
