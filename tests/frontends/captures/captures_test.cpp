/*
 * Plants a file numbered just under the highest in a temporary folder, saves two screenshots
 * there, then checks which files exist and what went to the error stream.
 */
#include "frontends/captures/captures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Screenshots numbered after the highest there stop at the highest number, with a line, rather than
// go on with negative ones.
TEST(Captures, ScreenshotNumbersStopAtTheHighest)
{
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("m48_captures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // One below the largest 32-bit int, so the first save takes 2147483647 and the second finds no
    // number left.
    std::ofstream{folder / "mandel48-2147483646.png"} << "x";
    Machine machine;
    Captures captures{.folder = folder.string()};
    testing::internal::CaptureStderr();
    SaveScreenshot(machine, kDefaultPalette, captures);
    SaveScreenshot(machine, kDefaultPalette, captures);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::exists(folder / "mandel48-2147483647.png"));
    EXPECT_NE(said.find("cannot save a screenshot in " + folder.string() + ": the numbers are used up"),
              std::string::npos)
        << said;
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator{folder})
        ++files;
    // The planted file and the first screenshot; a third would mean the second save wrote under
    // another name.
    EXPECT_EQ(files, 2U);
    std::filesystem::remove_all(folder);
}

}  // namespace
