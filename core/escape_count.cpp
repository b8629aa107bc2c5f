#include "core/escape_iteration.h"
#include "core/extended_hardware.h"

int32_t EscapeIterationsSoftware(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return EscapeIterations<SoftwareOps>(view, iterationLimit, x, y);
}

int16_t EscapeCountSoftware(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return static_cast<int16_t>(EscapeIterationsSoftware(view, iterationLimit, x, y) % 255);
}

// Where there is an x87 the count runs on it: it gives the same bits as the software arithmetic (the
// differential tests hold every operation and whole pictures to that) about three times as fast.
int16_t EscapeCount(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return kHardwareExtended ? EscapeCountHardware(view, iterationLimit, x, y)
                             : EscapeCountSoftware(view, iterationLimit, x, y);
}
