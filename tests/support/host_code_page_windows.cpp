#include <windows.h>

#include "tests/support/host_code_page.h"

std::optional<char32_t> HostCodePage437(uint8_t code)
{
    const char in = static_cast<char>(code);
    wchar_t out = 0;
    if (MultiByteToWideChar(437, MB_ERR_INVALID_CHARS, &in, 1, &out, 1) != 1)
        return std::nullopt;
    return static_cast<char32_t>(out);  // every character of the page is in the basic plane
}
