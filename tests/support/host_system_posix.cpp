/*
 * Answers for a POSIX host, judging root by the effective user id.
 */
#include <stdlib.h>
#include <unistd.h>

#include "tests/support/host_system.h"

const bool kHostIsPosix = true;

bool RunsAsRoot() { return ::geteuid() == 0; }

void SetHostVariable(const char* name, const char* value)
{
    // The 1 replaces an existing value.
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}
