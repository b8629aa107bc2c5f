#include "frontends/system/whole_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A temporary name beside a file: the name, ".tmp" and six random letters or digits, within the longest
// length a name may have (cut between characters when the name is long), and not the same twice.
TEST(TemporaryName, KeepsTheNameWithinTheLongestLength)
{
    const std::string shot = TemporaryName("0007.png", 255);
    ASSERT_EQ(shot.size(), 18U);
    EXPECT_TRUE(shot.starts_with("0007.png.tmp")) << shot;
    EXPECT_EQ(shot.substr(12).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
    EXPECT_NE(TemporaryName("0007.png", 255), shot);

    const std::string longest(255, 'n');
    const std::string cut = TemporaryName(longest, 255);
    EXPECT_EQ(cut.size(), 255U);
    EXPECT_TRUE(cut.starts_with(std::string(245, 'n') + ".tmp")) << cut;

    // "é" is two bytes; the cut falls between them, and moves before the character.
    const std::string accented = std::string(244, 'a') + "\xC3\xA9" + "bcd";
    const std::string beforeIt = TemporaryName(accented, 255);
    EXPECT_EQ(beforeIt.size(), 254U);
    EXPECT_TRUE(beforeIt.starts_with(std::string(244, 'a') + ".tmp")) << beforeIt;
}

}  // namespace
