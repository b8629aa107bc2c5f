/*
 * Runs the shared iteration on the software arithmetic; EscapeCount then folds the number into a
 * colour, so 300 iterations give 45.
 */
#include "core/escape_count.h"

#include "core/escape_iteration.h"

int32_t EscapeIterationsSoftware(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return EscapeIterations<SoftwareOps>(view, iterationLimit, x, y);
}

int16_t EscapeCount(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return ColourOfIterations(EscapeIterationsSoftware(view, iterationLimit, x, y));
}
