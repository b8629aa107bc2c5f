#include "frontends/scripts/key_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Where the program stood decides how a key is written: plain while it waited, {after N} while it drew
// (N its key tests since its last read), {after 0} behind keys still waiting.
TEST(KeyRecord, TheProgramsStateGivesTheKeysPause)
{
    const struct {
        const char* name;
        KeyArrival arrival;
        bool ctrlBreak;
        std::string text;
    } cases[] = {
        {"waiting", {true, true, 0, 0}, false, "+"},
        {"waiting after tests", {true, true, 0, 9}, false, "+"},
        {"drawing", {true, false, 0, 312}, false, "{after 312}+"},
        {"before the first test", {true, false, 0, 0}, false, "{after 0}+"},
        {"behind another key", {true, false, 1, 312}, false, "{after 0}+"},
        {"Ctrl-Break while drawing", {true, false, 0, 40}, true, "{after 40}{Ctrl-Break}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptKeyText(RecordedKey({'+', 0}, c.ctrlBreak, c.arrival)), c.text) << c.name;
}

// On a clock kept to the wall clock a key that came while the program drew is written at the machine's
// time it came at, to the picosecond; one that came while it waited, or behind another key, as before.
TEST(KeyRecord, APacedDrawingGivesTheKeysTime)
{
    const int64_t at = 2'500'925'000'001;
    std::vector<ScriptKey> session;
    EXPECT_EQ(AddToSession(session, {'1', 0}, false, {true, true, 0, 0, at}, true), SessionChange::Appended);
    EXPECT_EQ(AddToSession(session, {'+', 0}, false, {true, false, 0, 312, at}, true), SessionChange::Appended);
    EXPECT_EQ(AddToSession(session, {'6', 0}, false, {true, false, 1, 312, at}, true), SessionChange::Appended);
    EXPECT_EQ(SessionScript(session), "1{at 2500.925000001}+{after 0}6");
    EXPECT_EQ(AddToSession(session, {}, true, {true, false, 2, 320, at}, true), SessionChange::Replaced);
    EXPECT_EQ(SessionScript(session), "1{at 2500.925000001}{Ctrl-Break}");
}

// A pace change is written as a key would be: it lands where a key typed then would be met.
TEST(KeyRecord, APaceChangeIsWrittenAtItsMoment)
{
    const struct {
        const char* name;
        KeyArrival arrival;
        bool timed;
        std::string text;
    } cases[] = {
        {"waiting", {true, true, 0, 9, 7}, true, "{pace 486}"},
        {"drawing at a pace", {true, false, 0, 312, 3'018'000'000'500}, true, "{at 3018.0000005}{pace 486}"},
        {"drawing fast", {true, false, 0, 312, 0}, false, "{after 312}{pace 486}"},
        {"behind another key", {true, false, 2, 312, 5'000'000'000}, true, "{after 0}{pace 486}"},
        {"before the first test", {true, false, 0, 0, 5'000'000'000}, true, "{after 0}{pace 486}"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptKey> session;
        AddPaceToSession(session, "486", c.arrival, c.timed);
        EXPECT_EQ(SessionScript(session), c.text) << c.name;
    }
    std::vector<ScriptKey> session;
    AddPaceToSession(session, "5000", {true, true, 0, 0, 0}, false);  // no script names it
    EXPECT_TRUE(session.empty());
}

// Ctrl-Break ends the program at its next read, whatever is still waiting: in the session it takes
// the place of the waiting keys, at the first one's moment, even when the full buffer dropped its entry.
TEST(KeyRecord, CtrlBreakTakesThePlaceOfTheKeysStillWaiting)
{
    std::vector<ScriptKey> session;
    EXPECT_EQ(AddToSession(session, {'1', 0}, false, {true, true, 0, 0}), SessionChange::Appended);
    EXPECT_EQ(AddToSession(session, {'+', 0}, false, {true, false, 0, 77}), SessionChange::Appended);
    EXPECT_EQ(AddToSession(session, {'6', 0}, false, {true, false, 1, 80}), SessionChange::Appended);
    EXPECT_EQ(AddToSession(session, {'6', 0}, false, {false, false, 15, 80}), SessionChange::None);
    EXPECT_EQ(SessionScript(session), "1{after 77}+{after 0}6");
    EXPECT_EQ(AddToSession(session, {}, true, {false, false, 2, 90}), SessionChange::Replaced);
    EXPECT_EQ(SessionScript(session), "1{after 77}{Ctrl-Break}");

    std::vector<ScriptKey> alone{{{'1', 0}}};
    EXPECT_EQ(AddToSession(alone, {}, true, {true, false, 0, 12}), SessionChange::Appended);
    EXPECT_EQ(SessionScript(alone), "1{after 12}{Ctrl-Break}");
}

constexpr KeyArrival kWaited{true, true, 0, 0};

std::string Contents(const std::filesystem::path& path)
{
    std::ifstream file{path, std::ios::binary};
    return {std::istreambuf_iterator<char>{file}, {}};
}

// A write that fails stops the recording once, with its reason, and nothing after it is tried.
TEST(KeyRecord, AFullDiskStopsTheRecordingOnceAndSaysWhy)
{
    auto recorder = OpenKeyRecorder("/dev/full");
    ASSERT_TRUE(recorder);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RecordKey(*recorder, {'1', 0}, false, kWaited));
    EXPECT_FALSE(RecordKey(*recorder, {'2', 0}, false, kWaited));
    CloseKeyRecorder(*recorder);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said,
              "mandel48: MANDEL48_RECORD: cannot write /dev/full: No space left on device; recording stopped, the "
              "keys before are kept\n");
    EXPECT_EQ(recorder->failure, "No space left on device");
}

// The keys written before the failure stay in the file, a script that replays them; the final form
// written at the end of a session that went well is the session whole.
TEST(KeyRecord, TheKeysBeforeAFailureAreKept)
{
    const auto path = std::filesystem::temp_directory_path() / ("m48_record_" + std::to_string(::getpid()));
    auto recorder = OpenKeyRecorder(path.string());
    ASSERT_TRUE(recorder);
    RecordKey(*recorder, {'1', 0}, false, kWaited);
    RecordKey(*recorder, {'0', 0}, false, kWaited);
    EXPECT_EQ(Contents(path), "10");
    std::fclose(recorder->file);
    recorder->file = std::fopen("/dev/full", "wb");  // the disk fills up
    testing::internal::CaptureStderr();
    EXPECT_TRUE(RecordKey(*recorder, {'0', 0}, false, kWaited));
    CloseKeyRecorder(*recorder);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Contents(path), "10");

    auto again = OpenKeyRecorder(path.string());
    ASSERT_TRUE(again);
    for (char key : std::string{"300"})
        RecordKey(*again, {static_cast<uint8_t>(key), 0}, false, kWaited);
    RecordKey(*again, {}, true, {true, false, 2, 0});
    CloseKeyRecorder(*again);
    EXPECT_EQ(Contents(path), "3{Ctrl-Break}");  // the break took the place of the two keys waiting
    EXPECT_EQ(again->failure, std::nullopt);
    for (const auto& entry : std::filesystem::directory_iterator{path.parent_path()})
        EXPECT_FALSE(entry.path().filename().string().starts_with(path.filename().string() + ".tmp"));
    std::filesystem::remove(path);
}

}  // namespace
