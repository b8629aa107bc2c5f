#include <windows.h>

#include <stdlib.h>

#include <list>
#include <string>

#include "tests/support/host_system.h"

const bool kHostIsPosix = false;

bool RunsAsRoot() { return false; }

// The value is UTF-8, as the programs hold it, and reaches the wide environment as it is: the narrow
// _putenv would take it in the ANSI code page. _wputenv may keep the string it is given: each one
// stays for the run. "NAME=" removes the variable.
void SetHostVariable(const char* name, const char* value)
{
    static std::list<std::wstring> entries;
    const std::string entry = std::string{name} + "=" + (value != nullptr ? value : "");
    const int length = MultiByteToWideChar(CP_UTF8, 0, entry.data(), static_cast<int>(entry.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, entry.data(), static_cast<int>(entry.size()), wide.data(), length);
    entries.push_back(wide);
    ::_wputenv(entries.back().c_str());
}
