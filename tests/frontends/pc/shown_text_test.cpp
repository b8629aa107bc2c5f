#include "frontends/pc/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shown {
    std::string text;
    std::string shown;
};

// Each what a message shows of it: what reaches the terminal as a control or hides the text around
// it is escaped; letters of any script, and the backslash of a Windows path, are themselves.
TEST(ShownText, EscapesWhatWouldReachTheTerminal)
{
    const Shown cases[] = {
        {"out/0001.png", "out/0001.png"},
        {"\x1B]0;owned\a", "\\x1B]0;owned\\x07"},
        {"line\nbreak\ttab\rreturn", "line\\x0Abreak\\x09tab\\x0Dreturn"},
        {"\x7F", "\\x7F"},
        {"\xC2\x9B"
         "2J",
         "\\u{009B}2J"},                                      // a C1 control sequence introducer
        {"evil\xE2\x80\xAEgnp.exe", "evil\\u{202E}gnp.exe"},  // right-to-left override
        {"a\xE2\x80\x8B"
         "b",
         "a\\u{200B}b"},                      // zero-width space
        {"\xFF\xC0\xAF", "\\xFF\\xC0\\xAF"},  // not UTF-8
        {"Сними/画像.png", "Сними/画像.png"},
        {"C:\\Users\\a", "C:\\Users\\a"},
    };
    for (const Shown& shown : cases)
        EXPECT_EQ(ShownText(shown.text), shown.shown) << shown.text;
}

bool AsciiLetters(char32_t character) { return character >= U'a' && character <= U'z'; }

TEST(ShownText, EscapesWhatTheCallerRefusesToo)
{
    EXPECT_EQ(ShownText("ab1\x1B", &AsciiLetters), "ab\\x31\\x1B");
    EXPECT_EQ(ShownText("\xC3\xA9", &AsciiLetters), "\\u{00E9}");
}

}  // namespace
