#include <unistd.h>

#include "tests/support/host_system.h"

const bool kHostIsPosix = true;

bool RunsAsRoot() { return ::geteuid() == 0; }
