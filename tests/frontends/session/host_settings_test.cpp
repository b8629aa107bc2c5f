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
    const char* refusal;                     // what standard error says after "NAME "; empty: taken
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
    EXPECT_EQ(said, *c.refusal == '\0' ? "" : "test: " + std::string{c.name} + " " + c.refusal + "\n");
    EXPECT_TRUE(c.holds(settings));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsTable,
    testing::Values(
        SettingCase{"MANDEL48_THREADS", "3", "", [](const HostSettings& got) { return got.threads == 3; }},
        SettingCase{"MANDEL48_BELL", "off", "", [](const HostSettings& got) { return !got.bell; }},
        SettingCase{"MANDEL48_BELL", "loud", "is \"on\" or \"off\"; the bell is on",
                    [](const HostSettings& got) { return got.bell; }},
        SettingCase{"MANDEL48_SCALE", "nearest", "", [](const HostSettings& got) { return !got.sharp; }},
        SettingCase{"MANDEL48_SCALE", "blurry", "is \"sharp\" or \"nearest\"; scaling sharp",
                    [](const HostSettings& got) { return got.sharp; }},
        SettingCase{"MANDEL48_SHOT_SCALE", "5x6", "", [](const HostSettings& got) { return got.blownUpShots; }},
        SettingCase{"MANDEL48_SHOT_SCALE", "2", "is \"1\" or \"5x6\"; using 1 (the picture alone)",
                    [](const HostSettings& got) { return !got.blownUpShots; }},
        SettingCase{"MANDEL48_ASPECT", "square", "",
                    [](const HostSettings& got) { return got.shape.aspect.width == kSquarePixelShape.aspect.width; }},
        SettingCase{"MANDEL48_ASPECT", "wide", "is \"4:3\" or \"square\"; showing 4:3",
                    [](const HostSettings& got) { return got.shape.aspect.width == kMonitorShape.aspect.width; }},
        SettingCase{"MANDEL48_SHOTS", "shots", "", [](const HostSettings& got) { return got.shots == "shots"; }},
        // Names beyond ASCII come as UTF-8 whatever the host's code page (Windows' ANSI one has none
        // of these letters but the first's, and that in another byte).
        SettingCase{"MANDEL48_SHOTS", "Café", "", [](const HostSettings& got) { return got.shots == "Café"; }},
        SettingCase{"MANDEL48_SHOTS", "Снимки", "", [](const HostSettings& got) { return got.shots == "Снимки"; }},
        SettingCase{"MANDEL48_SHOTS", "画像", "", [](const HostSettings& got) { return got.shots == "画像"; }},
        SettingCase{"MANDEL48_RECORD", "", "", [](const HostSettings& got) { return !got.record; }},
        SettingCase{"MANDEL48_RECORD", "keys.txt", "",
                    [](const HostSettings& got) { return got.record == "keys.txt"; }},
        SettingCase{"MANDEL48_RECORD", "Кафе/鍵.txt", "",
                    [](const HostSettings& got) { return got.record == "Кафе/鍵.txt"; }},
        SettingCase{"MANDEL48_RENDERER", "software", "", [](const HostSettings& got) { return got.softwareRenderer; }},
        SettingCase{"MANDEL48_RENDERER", "gl", "is \"auto\" or \"software\"; using auto",
                    [](const HostSettings& got) { return !got.softwareRenderer; }},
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

// A name that is no lane set of this build: auto, and the lanes it takes named, with every lane set of
// the build's table.
TEST(SettingsTable, LanesItRefusesSayWhichAutoTakes)
{
    HostSettings settings;
    const std::string said = ReadWith("MANDEL48_LANES", "avx1024", settings);
    EXPECT_FALSE(settings.lanes.has_value());
    std::string known = "auto, none";
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild())
        known += std::string(", ") + lanes.name;
    EXPECT_EQ(said,
              "test: MANDEL48_LANES: \"avx1024\" names no lane set of this build (" + known + "); using auto (" +
                  LaneKernelName(VectorLaneKernel()) + ")\n");
}

// Each lane set of the build's table is taken, or, where this processor lacks it, refused as such.
TEST(SettingsTable, EveryLaneSetOfTheBuildIsTakenOrSaidToBeMissing)
{
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild()) {
        HostSettings settings;
        const std::string said = ReadWith("MANDEL48_LANES", lanes.name, settings);
        if (lanes.kernel != nullptr) {
            EXPECT_EQ(said, "") << lanes.name;
            EXPECT_TRUE(settings.lanes == std::optional<LaneKernel>{lanes.kernel}) << lanes.name;
        } else {
            EXPECT_EQ(said,
                      "test: MANDEL48_LANES: this processor lacks " + std::string{lanes.name} + "; using auto (" +
                          LaneKernelName(VectorLaneKernel()) + ")\n");
        }
    }
}

// Every preset is a pace by its name, and a name that is none says each of them.
TEST(SettingsTable, EveryPacePresetIsTakenByName)
{
    HostSettings settings;
    const std::string said = ReadWith("MANDEL48_PACE", "8086x", settings);
    EXPECT_EQ(settings.paceName, "fast");
    for (const PacePreset& preset : kPacePresets) {
        EXPECT_NE(said.find(", " + std::string{preset.name}), std::string::npos) << said;
        EXPECT_EQ(ReadWith("MANDEL48_PACE", std::string{preset.name}.c_str(), settings), "");
        EXPECT_EQ(settings.paceName, preset.name);
        EXPECT_EQ(settings.pace, CostsOfPreset(preset));
    }
}

// A table's every row is a value of its setting, and the refusal of a word that is none names each.
template <typename Table, typename Field>
void ExpectEveryRowTaken(const char* name, const Table& table, Field HostSettings::*field)
{
    HostSettings settings;
    const std::string said = ReadWith(name, "no-such-word", settings);
    for (const auto& row : table) {
        EXPECT_NE(said.find("\"" + std::string{row.name} + "\""), std::string::npos) << name << ": " << said;
        EXPECT_EQ(ReadWith(name, std::string{row.name}.c_str(), settings), "") << name << "=" << row.name;
        EXPECT_TRUE(settings.*field == Field{row.value}) << name << "=" << row.name;
    }
}

TEST(SettingsTable, EveryRowOfAWordTableIsTaken)
{
    ExpectEveryRowTaken("MANDEL48_SCALE", kScaleModes, &HostSettings::sharp);
    ExpectEveryRowTaken("MANDEL48_ASPECT", kScreenShapes, &HostSettings::shape);
    ExpectEveryRowTaken("MANDEL48_BELL", kBellWords, &HostSettings::bell);
}

// The shots are blown up for every way but the first, which saves the picture alone.
TEST(SettingsTable, EveryShotScaleIsTaken)
{
    HostSettings settings;
    const std::string said = ReadWith("MANDEL48_SHOT_SCALE", "no-such-word", settings);
    for (const auto& row : kShotScales) {
        EXPECT_NE(said.find("\"" + std::string{row.name} + "\""), std::string::npos) << said;
        EXPECT_EQ(ReadWith("MANDEL48_SHOT_SCALE", std::string{row.name}.c_str(), settings), "") << row.name;
        EXPECT_EQ(settings.blownUpShots, row.value != PixelBlock{}) << row.name;
    }
}

}  // namespace
