// Without an x87 the hardware names run the software arithmetic.
#include "core/escape_iteration.h"
#include "core/extended_hardware.h"

// Tells callers that the names below give no second opinion on the software arithmetic here.
const bool kHardwareExtended = false;

// Empty, since the software arithmetic keeps no rounding mode or status flags per thread.
void SetUpHardwareExtended() {}

// Errors raised through these names carry the software operation's location, here kAtExtendedAdd.
Extended HardwareAdd(Extended a, Extended b) { return ExtendedAdd(a, b); }
Extended HardwareSubtract(Extended a, Extended b) { return ExtendedSubtract(a, b); }
Extended HardwareMultiply(Extended a, Extended b) { return ExtendedMultiply(a, b); }
Extended HardwareDivide(Extended a, Extended b) { return ExtendedDivide(a, b); }
int HardwareCompare(Extended a, Extended b) { return ExtendedCompare(a, b); }
Extended HardwareToExtended(Real48 value) { return ToExtended(value); }

int16_t EscapeCountHardware(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return EscapeCountSoftware(view, iterationLimit, x, y);
}

int32_t EscapeIterationsHardware(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    // A value too large for six bytes raises run-time error 205 while narrowing, so
    // kEscapeOverflow does not come back from here.
    return EscapeIterationsSoftware(view, iterationLimit, x, y);
}
