/*
 * Converts one code page 437 byte through iconv, with a converter opened and closed for each call.
 */
#include <iconv.h>

#include <array>

#include "tests/support/host_code_page.h"

std::optional<char32_t> HostCodePage437(uint8_t code)
{
    // Naming the byte order also keeps iconv from writing a byte order mark, which would fill the
    // four bytes.
    iconv_t converter = iconv_open("UTF-32LE", "CP437");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    char in[1] = {static_cast<char>(code)};
    std::array<unsigned char, 4> out{};
    char* inPlace = in;
    auto* outPlace = reinterpret_cast<char*>(out.data());
    size_t inLeft = sizeof in;
    size_t outLeft = out.size();
    const size_t converted = iconv(converter, &inPlace, &inLeft, &outPlace, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<size_t>(-1) || outLeft != 0)
        return std::nullopt;
    // The lowest byte comes first: code 0x82 arrives as E9 00 00 00 and becomes U+00E9.
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | uint32_t{out[3]} << 24);
}
