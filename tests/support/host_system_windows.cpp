#include <stdlib.h>

#include <list>
#include <string>

#include "tests/support/host_system.h"

const bool kHostIsPosix = false;

bool RunsAsRoot() { return false; }

// _putenv may keep the string it is given: each one stays for the run. "NAME=" removes the variable.
void SetHostVariable(const char* name, const char* value)
{
    static std::list<std::string> entries;
    entries.push_back(std::string{name} + "=" + (value != nullptr ? value : ""));
    ::_putenv(entries.back().c_str());
}
