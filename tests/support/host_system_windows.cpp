#include "tests/support/host_system.h"

const bool kHostIsPosix = false;

bool RunsAsRoot() { return false; }
