/*
 * Checks how the next free file number is found from the names already in a directory, how a
 * number is written into a name, and what is reported when the directory cannot be read. The
 * fixture gives a test a real directory of its own, which the tests fill with small files before
 * asking for a number. Failures are compared with the system's own text for the errno value, so
 * the tests that need POSIX behaviour skip themselves elsewhere.
 */
#include "frontends/system/numbered_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/host_system.h"

namespace {

class NumberedFiles : public testing::Test {
protected:
    std::filesystem::path directory;

    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time out of each
        // other's directory.
        directory = std::filesystem::temp_directory_path() /
            (std::string("m48_numbered_") + test->name() + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
    }

    void TearDown() override
    {
        // Access is given back first, because one test takes every permission away and the
        // directory could not be emptied otherwise.
        std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(directory);
    }

    void Touch(const char* name) const { std::ofstream{directory / name} << "x"; }
};

TEST_F(NumberedFiles, ANewRunGoesOnAfterTheHighestNumber)
{
    // An empty directory starts the numbering at 1.
    EXPECT_EQ(NumberAfterHighest(directory.string(), "mandel48-", ".png").number, 1);
    // For "mandel48-" and ".png" only 2, 17 and 9 count, so the next is 18. Text between number
    // and extension is allowed, as in 0017-5x6. Names with another extension, none, no dot before
    // png, another prefix or no digit right after the prefix are passed over.
    for (const char* name :
         {"mandel48-0002.png", "mandel48-0017-5x6.png", "mandel48-0009.png", "mandel48-0040.gif", "mandel48-x.png",
          "mandel48-0100", "mandel48-0200png", "other-0500.png", "mandel48--3.png"})
        Touch(name);
    const NextNumber next = NumberAfterHighest(directory.string(), "mandel48-", ".png");
    EXPECT_EQ(next.failure, std::nullopt);
    EXPECT_EQ(next.number, 18);
    EXPECT_EQ(NumberAfterHighest(directory.string(), "mandel48-", ".gif").number, 41);
    EXPECT_EQ(NumberAfterHighest(directory.string(), "other-", ".png").number, 501);
    Touch("mandel48-0033.png.tmp4242");  // a write that did not finish: its number is taken too
    EXPECT_EQ(NumberAfterHighest(directory.string(), "mandel48-", ".png").number, 34);
}

TEST_F(NumberedFiles, NamesHaveAtLeastFourDigits)
{
    EXPECT_EQ(NumberedName("", 1, ".png"), "0001.png");
    EXPECT_EQ(NumberedName("mandel48-", 9999, ".png"), "mandel48-9999.png");
    // Four digits are a minimum and not a width to cut to: 10000 keeps all five.
    EXPECT_EQ(NumberedName("", 10000, "-5x6.png"), "10000-5x6.png");
}

// A directory that cannot be listed ends the search at once, with the reason.
TEST_F(NumberedFiles, ADirectoryThatCannotBeReadSaysWhy)
{
    if (!kHostIsPosix)
        GTEST_SKIP() << "symbolic-link loops and these errno words are POSIX's";
    // A link that points to itself can never be resolved, which yields ELOOP.
    std::filesystem::create_symlink("loop", directory / "loop");
    Touch("file");
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {(directory / "loop").string(), ELOOP},
        {(directory / "file").string(), ENOTDIR},
        {(directory / "missing").string(), ENOENT},
        {directory.string() + "/" + std::string(5000, 'd'), ENAMETOOLONG},
    };
    for (const auto& [path, error] : cases) {
        const NextNumber next = NumberAfterHighest(path, "mandel48-", ".png");
        EXPECT_EQ(next.failure, std::strerror(error)) << path.substr(0, 80);
    }
}

TEST_F(NumberedFiles, ADirectoryThatCannotBeEnteredSaysWhy)
{
    if (!kHostIsPosix || RunsAsRoot())
        GTEST_SKIP() << "only a POSIX user other than root is kept out of a directory";
    // Root would still be able to list the directory, hence the skip above. TearDown restores the
    // permissions.
    std::filesystem::permissions(directory, std::filesystem::perms::none);
    EXPECT_EQ(NumberAfterHighest(directory.string(), "mandel48-", ".png").failure, std::strerror(EACCES));
}

}  // namespace
