/*
 * Turns one key into a change of the view: the key is looked up in kPictureKeys and the job of the
 * first matching row is run. No picture is drawn here; the caller's loop does that afterwards from
 * the changed view.
 */
#include "app/key_commands.h"

#include "picture/frame.h"

namespace {

constexpr int32_t kPanStep = 50;

void DoJob(Runtime& runtime, ViewState& view, PictureJob job)
{
    switch (job) {
    case PictureJob::FirstView:
        ResetView(view);  // drawn over the old picture: no clearing
        return;
    case PictureJob::End:
        SetTextMode(runtime.machine);
        // Must not come back: control would fall into PanUp.
        EndProgram(0);
    case PictureJob::PanUp:
        PanBy(view, 0, -kPanStep);
        return;
    case PictureJob::PanRight:
        PanBy(view, kPanStep, 0);
        return;
    case PictureJob::PanDown:
        PanBy(view, 0, kPanStep);
        return;
    case PictureJob::PanLeft:
        PanBy(view, -kPanStep, 0);
        return;
    case PictureJob::ZoomOut:
        ClearScreen(runtime.machine);
        ZoomOut(view);
        return;
    case PictureJob::ZoomIn:
        ClearScreen(runtime.machine);
        ZoomIn(view);
        return;
    }
}

}  // namespace

void ObeyKey(Runtime& runtime, ViewState& view, uint8_t key)
{
    // Read even when no row will match: left waiting, the scan code would be taken as the next
    // key.
    const uint8_t scanCode = key == kNoCharacter ? GetKey(runtime) : 0;
    for (const PictureKey& row : kPictureKeys) {
        if (row.character == key && (key != kNoCharacter || row.scanCode == scanCode)) {
            DoJob(runtime, view, row.job);
            return;
        }
    }
    // every other key just draws the picture again
}
