#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "machine/machine.h"
#include "tests/support/sha256.h"

namespace {

template <size_t Rows>
std::string Sha256Of(const std::array<std::array<uint8_t, Rows>, 256>& font)
{
    return Sha256Hex(std::string_view(reinterpret_cast<const char*>(font.data()), sizeof font));
}

// The digests of the tables as tools/make_fonts.py makes them from its sources (Terminus 8x16 from
// console-setup-linux 1.221, misc-fixed 8x13 and 5x8 from xfonts-base 1:1.0.5+nmu1), printed by
// `tools/make_fonts.py --digests`: any changed row of any glyph fails here.
TEST(Fonts, AreTheGeneratorsTablesRowForRow)
{
    static_assert(sizeof kTextFont == 256 * 16 && sizeof kGraphicsFont == 256 * 8);
    EXPECT_EQ(Sha256Of(kTextFont), "19b97c0d96ebe320e8628b0e57e6e847d6ac8965c9f04fa10d0468937e85310d");
    EXPECT_EQ(Sha256Of(kGraphicsFont), "d9d0e1a65a4693fb76bb7d7c0bf325b42afe9f74f7b9a3487a8321da4e9dfa37");
}

}  // namespace
