#include "frontends/pc/pc_charset.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string_view>
#include <utility>

#include "tests/support/host_code_page.h"

namespace {

struct CharsetCase {
    uint8_t code;
    char32_t character;
};

void PrintTo(const CharsetCase& c, std::ostream* out)
{
    *out << "code " << int{c.code} << ", U+" << std::hex << static_cast<uint32_t>(c.character);
}

class PcCharsetTable : public testing::TestWithParam<CharsetCase> {};

TEST_P(PcCharsetTable, MapsBothWays)
{
    EXPECT_EQ(PcCharToUnicode(GetParam().code), GetParam().character);
    EXPECT_EQ(UnicodeToPcChar(GetParam().character), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, PcCharsetTable,
                         testing::Values(CharsetCase{0x01, U'☺'}, CharsetCase{0x07, U'•'}, CharsetCase{0x1F, U'▼'},
                                         CharsetCase{0x20, U' '}, CharsetCase{0x41, U'A'}, CharsetCase{0x7E, U'~'},
                                         CharsetCase{0x7F, U'⌂'}, CharsetCase{0x80, U'Ç'}, CharsetCase{0x9E, U'₧'},
                                         CharsetCase{0xB3, U'│'}, CharsetCase{0xC9, U'╔'}, CharsetCase{0xDB, U'█'},
                                         CharsetCase{0xE1, U'ß'}, CharsetCase{0xE6, U'µ'}, CharsetCase{0xFE, U'■'},
                                         CharsetCase{0xFF, U'\u00A0'}));

// Codes 1 to 31 and 127 are control characters to the host; the screen shows them as these pictographs
// (Unicode's names for them), and code 0 as a blank.
constexpr std::array<char32_t, 32> kControlPictures{
    0x0020,  // code 0 shows nothing
    0x263A,  // white smiling face
    0x263B,  // black smiling face
    0x2665,  // black heart suit
    0x2666,  // black diamond suit
    0x2663,  // black club suit
    0x2660,  // black spade suit
    0x2022,  // bullet
    0x25D8,  // inverse bullet
    0x25CB,  // white circle
    0x25D9,  // inverse white circle
    0x2642,  // male sign
    0x2640,  // female sign
    0x266A,  // eighth note
    0x266B,  // beamed eighth notes
    0x263C,  // white sun with rays
    0x25BA,  // black right-pointing pointer
    0x25C4,  // black left-pointing pointer
    0x2195,  // up down arrow
    0x203C,  // double exclamation mark
    0x00B6,  // pilcrow sign
    0x00A7,  // section sign
    0x25AC,  // black rectangle
    0x21A8,  // up down arrow with base
    0x2191,  // upwards arrow
    0x2193,  // downwards arrow
    0x2192,  // rightwards arrow
    0x2190,  // leftwards arrow
    0x221F,  // right angle
    0x2194,  // left right arrow
    0x25B2,  // black up-pointing triangle
    0x25BC,  // black down-pointing triangle
};
constexpr char32_t kHousePicture = 0x2302;  // house, for code 127

TEST(PcCharset, EveryCodeIsCodePage437AsTheHostConvertsIt)
{
    if (!HostCodePage437('A'))
        GTEST_SKIP() << "this host does not convert code page 437 (CP437)";
    for (int code = 0; code < 256; ++code) {
        const auto pc = static_cast<uint8_t>(code);
        const bool control = code < 32 || code == 127;
        EXPECT_EQ(HostCodePage437(pc), control ? char32_t(code) : PcCharToUnicode(pc)) << "code " << code;
        if (control) {
            EXPECT_EQ(PcCharToUnicode(pc), code == 127 ? kHousePicture : kControlPictures[code]) << "code " << code;
        }
    }
}

TEST(PcCharset, CodeZeroShowsAsABlankButABlankIs32)
{
    EXPECT_EQ(PcCharToUnicode(0), U' ');
    EXPECT_EQ(UnicodeToPcChar(U' '), 0x20);
}

TEST(PcCharset, EveryCodeButZeroHasItsOwnCharacterAndComesBack)
{
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code) {
        char32_t character = PcCharToUnicode(static_cast<uint8_t>(code));
        EXPECT_TRUE(seen.insert(character).second) << "code " << code;
        EXPECT_EQ(UnicodeToPcChar(character), code);
    }
}

TEST(PcCharset, Utf8IsOnlyTheShortestFormOfACharacter)
{
    const std::string_view malformed[] = {
        "\xc0\xaf",          // a slash in two bytes
        "\xc1\xbf",          // the last two-byte form of an ASCII character
        "\xe0\x80\xaf",      // a slash in three bytes
        "\xe0\x9f\xbf",      // U+07FF in three bytes
        "\xf0\x80\x80\xaf",  // a slash in four bytes
        "\xf0\x8f\xbf\xbf",  // U+FFFF in four bytes
        "\xed\xa0\x80",      // U+D800, the first surrogate
        "\xed\xbf\xbf",      // U+DFFF, the last
        "\xf4\x90\x80\x80",  // U+110000, past the last character
        "\x80",              // a continuation byte alone
        "\xc3",              // a lead byte without its continuation
        "\xf8\x88\x80\x80\x80",
    };
    for (std::string_view text : malformed) {
        size_t index = 0;
        EXPECT_EQ(DecodeUtf8Character(text, index), std::nullopt) << testing::PrintToString(text);
    }
    const std::pair<std::string_view, char32_t> shortest[] = {
        {"\x7f", 0x7F},
        {"\xc2\x80", 0x80},
        {"\xdf\xbf", 0x7FF},
        {"\xe0\xa0\x80", 0x800},
        {"\xed\x9f\xbf", 0xD7FF},
        {"\xee\x80\x80", 0xE000},
        {"\xef\xbf\xbf", 0xFFFF},
        {"\xf0\x90\x80\x80", 0x10000},
        {"\xf4\x8f\xbf\xbf", 0x10FFFF},
    };
    for (auto [text, character] : shortest) {
        size_t index = 0;
        EXPECT_EQ(DecodeUtf8Character(text, index), character) << testing::PrintToString(text);
        EXPECT_EQ(index, text.size());
    }
}

TEST(PcCharset, Utf8WritesWhatItReadsBack)
{
    for (char32_t character : {U'a', U'\u00e9', U'\u2591', U'\U0001F600'}) {
        std::string text;
        AppendUtf8(text, character);
        size_t index = 0;
        EXPECT_EQ(DecodeUtf8Character(text, index), character);
        EXPECT_EQ(index, text.size());
    }
}

TEST(PcCharset, CharactersOutsideTheSetHaveNoCode)
{
    for (char32_t character : {U'€', U'ł', U'\u0000', U'\n', U'😀', U'\u0100'})
        EXPECT_EQ(UnicodeToPcChar(character), std::nullopt);
}

}  // namespace
