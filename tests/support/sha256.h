#pragma once

// SHA-256 (FIPS 180-4), for the digests of windows and standard output that golden tables keep.

#include <string>
#include <string_view>

// The digest as 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string Sha256Hex(std::string_view bytes);
