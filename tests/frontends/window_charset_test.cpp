/*
 * Checks the tables between PC character codes and Unicode in both directions, along with the
 * UTF-8 reader and writer. Chosen codes are compared with known characters, then a loop over codes
 * 1 to 255 shows that the mapping can be reversed. Code 0 is the exception and has its own test.
 */
#include "frontends/pc_charset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace {

struct CharsetCase {
    uint8_t code;
    char32_t character;
};

// The code is widened to int because a uint8_t would be written as a character.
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

// Codes 0 and 32 both show as a blank, so the way back has to choose one of them, and it chooses
// 32.
TEST(PcCharset, CodeZeroShowsAsABlankButABlankIs32)
{
    EXPECT_EQ(PcCharToUnicode(0), U' ');
    EXPECT_EQ(UnicodeToPcChar(U' '), 0x20);
}

TEST(PcCharset, EveryCodeButZeroHasItsOwnCharacterAndComesBack)
{
    std::set<char32_t> seen;
    // The counter is an int, since a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int code = 1; code < 256; ++code) {
        char32_t character = PcCharToUnicode(static_cast<uint8_t>(code));
        // The insertion fails if an earlier code already gave this character.
        EXPECT_TRUE(seen.insert(character).second) << "code " << code;
        EXPECT_EQ(UnicodeToPcChar(character), code);
    }
}

TEST(PcCharset, Utf8WritesWhatItReadsBack)
{
    // These take one, two, three and four bytes in UTF-8.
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
    // The newline has no code although code 10 exists, because that code stands for a picture
    // character here.
    for (char32_t character : {U'€', U'ł', U'\u0000', U'\n', U'😀', U'\u0100'})
        EXPECT_EQ(UnicodeToPcChar(character), std::nullopt);
}

}  // namespace
