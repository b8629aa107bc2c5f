/*
 * Asks again after each number below 1, so 0 never reaches the caller.
 */
#include "app/limit.h"

int16_t ReadIterationLimit(Runtime& runtime)
{
    for (;;) {
        WritePrompt(runtime, kLimitPrompt);
        int16_t limit = ReadNumberLine(runtime);
        if (limit >= 1)
            return limit;
        WritePrompt(runtime, kLimitRefusal);
    }
}
