// The thread count a MANDEL48_THREADS value asks for: a whole number from 1 to 256, nothing else; and
// the settings table's rows, each read from the environment with its one line for a value it refuses.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "frontends/session/host_settings.h"
#include "tests/support/host_system.h"

namespace {

struct ThreadsCase {
    std::string_view value;
    std::optional<int> threads;
};

class ThreadsSetting : public testing::TestWithParam<ThreadsCase> {};

TEST_P(ThreadsSetting, IsANumberInRange)
{
    EXPECT_EQ(ThreadsNamed(GetParam().value), GetParam().threads) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Values, ThreadsSetting,
                         testing::Values(ThreadsCase{"1", 1}, ThreadsCase{"8", 8}, ThreadsCase{"256", 256},
                                         ThreadsCase{"0", std::nullopt}, ThreadsCase{"257", std::nullopt},
                                         ThreadsCase{"300", std::nullopt}, ThreadsCase{"-4", std::nullopt},
                                         ThreadsCase{"abc", std::nullopt}, ThreadsCase{"12x", std::nullopt},
                                         ThreadsCase{" 4", std::nullopt}, ThreadsCase{"", std::nullopt},
                                         ThreadsCase{"99999999999", std::nullopt}));

struct SettingCase {
    const char* name;
    const char* value;
    const char* refusal;                     // what standard error says after "NAME is "; empty: taken
    bool (*holds)(const HostSettings& got);  // what the settings are then
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name << "=" << c.value; }

// The settings read with one variable set, and what standard error said.
std::string ReadWith(const char* name, const char* value, HostSettings& settings)
{
    SetHostVariable(name, value);
    testing::internal::CaptureStderr();
    settings = ReadHostSettings("test");
    std::string said = testing::internal::GetCapturedStderr();
    SetHostVariable(name, nullptr);
    return said;
}

class SettingsTable : public testing::TestWithParam<SettingCase> {};

TEST_P(SettingsTable, TakesAValueOrSaysWhatItAccepts)
{
    const SettingCase& c = GetParam();
    HostSettings settings;
    const std::string said = ReadWith(c.name, c.value, settings);
    EXPECT_EQ(said, *c.refusal == '\0' ? "" : "test: " + std::string{c.name} + " is " + c.refusal + "\n");
    EXPECT_TRUE(c.holds(settings));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsTable,
    testing::Values(
        SettingCase{"MANDEL48_THREADS", "3", "", [](const HostSettings& got) { return got.threads == 3; }},
        SettingCase{"MANDEL48_BELL", "off", "", [](const HostSettings& got) { return !got.bell; }},
        SettingCase{"MANDEL48_BELL", "loud", "\"on\" or \"off\"; the bell is on",
                    [](const HostSettings& got) { return got.bell; }},
        SettingCase{"MANDEL48_SCALE", "nearest", "", [](const HostSettings& got) { return !got.sharp; }},
        SettingCase{"MANDEL48_SCALE", "blurry", "\"sharp\" or \"nearest\"; scaling sharp",
                    [](const HostSettings& got) { return got.sharp; }},
        SettingCase{"MANDEL48_SHOT_SCALE", "5x6", "", [](const HostSettings& got) { return got.blownUpShots; }},
        SettingCase{"MANDEL48_SHOT_SCALE", "2", "\"1\" or \"5x6\"; saving the picture alone",
                    [](const HostSettings& got) { return !got.blownUpShots; }},
        SettingCase{"MANDEL48_ASPECT", "square", "",
                    [](const HostSettings& got) { return got.shape.aspect.width == kSquarePixelShape.aspect.width; }},
        SettingCase{"MANDEL48_ASPECT", "wide", "\"square\" or \"4:3\"; showing 4:3",
                    [](const HostSettings& got) { return got.shape.aspect.width == kMonitorShape.aspect.width; }},
        SettingCase{"MANDEL48_SHOTS", "shots", "", [](const HostSettings& got) { return got.shots == "shots"; }},
        SettingCase{"MANDEL48_RECORD", "", "", [](const HostSettings& got) { return !got.record; }},
        SettingCase{"MANDEL48_RECORD", "keys.txt", "",
                    [](const HostSettings& got) { return got.record == "keys.txt"; }},
        SettingCase{"MANDEL48_LANES", "auto", "", [](const HostSettings& got) { return !got.lanes; }},
        SettingCase{"MANDEL48_LANES", "none", "",
                    [](const HostSettings& got) { return got.lanes == std::optional<LaneKernel>{nullptr}; }}));

TEST(SettingsTable, AThreadCountItRefusesSaysTheCountUsedInstead)
{
    HostSettings settings;
    const std::string said = ReadWith("MANDEL48_THREADS", "0", settings);
    EXPECT_EQ(said,
              "test: MANDEL48_THREADS is a number from 1 to 256; using " + std::to_string(settings.threads) +
                  " (one per core)\n");
}

// A lane set this build or processor lacks, or no lane set at all: auto, and the lanes it takes named.
TEST(SettingsTable, LanesItRefusesSayWhichAutoTakes)
{
    HostSettings settings;
    const std::string said = ReadWith("MANDEL48_LANES", "avx1024", settings);
    EXPECT_FALSE(settings.lanes.has_value());
    EXPECT_EQ(said,
              std::string("test: MANDEL48_LANES is \"auto\" or \"avx512\" or \"avx2\" or \"none\"; using auto (") +
                  LaneKernelName(VectorLaneKernel()) + ")\n");
}

}  // namespace
