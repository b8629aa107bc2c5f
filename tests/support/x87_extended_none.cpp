// A host without an x87: the x87 names run the software arithmetic, and the tests that compare the two
// skip themselves.
#include "core/escape_count.h"
#include "tests/support/x87_extended.h"

const bool kHostHasX87 = false;

void SetUpHostX87() {}

Extended X87Add(Extended a, Extended b) { return ExtendedAdd(a, b); }
Extended X87Subtract(Extended a, Extended b) { return ExtendedSubtract(a, b); }
Extended X87Multiply(Extended a, Extended b) { return ExtendedMultiply(a, b); }
Extended X87Divide(Extended a, Extended b) { return ExtendedDivide(a, b); }
int X87Compare(Extended a, Extended b) { return ExtendedCompare(a, b); }
Extended X87ToExtended(Real48 value) { return ToExtended(value); }

int16_t EscapeCountX87(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return EscapeCount(view, iterationLimit, x, y);
}

int32_t EscapeIterationsX87(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return EscapeIterationsSoftware(view, iterationLimit, x, y);
}
