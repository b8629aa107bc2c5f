#include "picture/frame.h"

// The mode switches stand apart from the primitives: they are requests to the video firmware, the
// primitives write the window directly.

void SetGraphicsMode(Machine& machine) { SetVideoMode(machine, kGraphicsMode); }

void SetTextMode(Machine& machine) { SetVideoMode(machine, kTextMode); }
