#pragma once

// Where the drawing of a picture stands, told by the program's calls of the keyboard services alone:
// the renderer tests for a key once before every block, so the count of tests since the program last
// took a key says which blocks are drawn, and the program's next read or idle wait ends the picture.
// For front-ends that film the drawing pass by pass, whatever drives the keys.

#include <cstdint>
#include <span>

#include "machine/machine.h"

enum class PictureMoment : uint8_t {
    None,
    PassDrawn,     // before the picture's first block, or after a pass but its last, no key waiting
    PictureDrawn,  // complete, or stopped by a key
};

struct PictureWatch {
    uint64_t pollsSinceRead = 0;  // the renderer asks once per block, the main loop while it waits
    uint64_t nextPassEnd = 1;     // the next of PassEndPolls() (the first is 1), 0 past the last
    bool pictureReported = false;
};

// The rarer moments, out of line: a test at a pass's end, a read or an idle wait.
PictureMoment WatchPassEnd(PictureWatch& watch, Machine& machine);
PictureMoment WatchProgramWait(PictureWatch& watch, KeyboardCall call);

// To be called before each keyboard service, on the program's thread. Inline: the renderer tests
// before every block.
inline PictureMoment WatchKeyboardCall(PictureWatch& watch, Machine& machine, KeyboardCall call)
{
    if (call != KeyboardCall::Test)
        return WatchProgramWait(watch, call);
    ++watch.pollsSinceRead;
    return watch.pollsSinceRead == watch.nextPassEnd ? WatchPassEnd(watch, machine) : PictureMoment::None;
}

// The block polls at which a picture's passes have all their blocks drawn: before the first block,
// after the 50-pixel pass, ..., after the 3-pixel pass (the last pass ends with the picture).
std::span<const uint64_t> PassEndPolls();
