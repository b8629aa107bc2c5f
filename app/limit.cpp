/*
 * Asks again after each refusal, so the limit returned lies between 1 and 32767.
 */
#include "app/limit.h"

int16_t ReadIterationLimit(Platform& platform)
{
    for (;;) {
        WritePrompt(platform, kLimitPrompt);
        int16_t limit = ReadNumberLine(platform);
        if (limit >= 1)
            return limit;
        WritePrompt(platform, kLimitRefusal);
    }
}
