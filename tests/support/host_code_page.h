#pragma once

// Code page 437 as the host's own conversion gives it (iconv, or Windows' code pages): a source apart
// from the program's character table, to pin it against.

#include <cstdint>
#include <optional>

// The Unicode character of the code, or nothing when the host does not convert code page 437. Codes 0 to
// 31 and 127 come back as the control characters they are to the host.
std::optional<char32_t> HostCodePage437(uint8_t code);
