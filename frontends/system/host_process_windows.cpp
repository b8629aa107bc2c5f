// windows.h first: the other system headers build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cwchar>

#include "frontends/system/host_process.h"
#include "frontends/system/host_process_port.h"

// Windows starts a console program with its streams and a window program without them; the viewer
// joins the console it was started from for them (JoinTheStartingConsole), so they stay as they are.
void PrepareStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> HostArguments(int argc, char** argv)
{
    // The narrow argv is in the ANSI code page and loses what it cannot show: ask for the wide line.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return {argv, argv + argc};  // out of memory: the narrow line is what there is
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(Utf8OfPath(std::filesystem::path{wide[i]}));
    LocalFree(wide);
    return arguments;
}

std::vector<std::string> HostEnvironment()
{
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr)
        return entries;
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1)
        entries.push_back(Utf8OfPath(std::filesystem::path{entry}));
    FreeEnvironmentStringsW(block);
    return entries;
}

// The C run-time's getenv gives the ANSI code page's bytes, which lose what it cannot show, and its
// _wgetenv in a program with a narrow main builds its wide copy from those: ask the system.
std::optional<std::string> HostVariable(const std::string& name)
{
    const std::wstring wideName = PathOfUtf8(name).wstring();
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
            return std::nullopt;
        if (length < value.size()) {
            value.resize(length);
            return Utf8OfPath(std::filesystem::path{value});
        }
        value.resize(length);  // the size it needs, its terminator included
    }
}

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    const std::string modeText{mode};
    return _wfopen(PathOfUtf8(path).c_str(), std::wstring(modeText.begin(), modeText.end()).c_str());
}
