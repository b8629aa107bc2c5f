// A session typed from another thread at whatever moments the thread's timing gives, recorded as the
// viewer records it, replays headlessly to the same display memory byte for byte: the keys that
// stopped pictures stop them at the same blocks (every pan paints over what the stopped pictures left,
// and the last picture is stopped by the ending key).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "frontends/scripts/key_record.h"
#include "frontends/scripts/key_script.h"
#include "frontends/scripts/scripted_keyboard.h"

namespace {

struct Typing {
    KeyEntry key;
    bool ctrlBreak;
    int pauseMicroseconds;       // before the key
    std::string_view pace = {};  // instead of a key: the pace changes, as the viewer's F11 does
};

std::string RecordLiveSession(Machine& machine, const std::vector<Typing>& typing)
{
    std::vector<ScriptKey> session;
    std::thread program{[&] { RunProgram(machine, {.threads = 2}); }};
    for (size_t i = 0; i < typing.size(); ++i) {
        const Typing& step = typing[i];
        std::this_thread::sleep_for(std::chrono::microseconds(step.pauseMicroseconds));
        if (!step.pace.empty()) {
            const bool timed = KeepsToWallClock(machine);
            AddPaceToSession(session, step.pace, ChangePace(machine, *PaceNamed(step.pace)), timed);
            continue;
        }
        // A key dropped by a full buffer is lost, as on a PC; the ending is pressed until it is taken.
        for (bool taken = false; !taken && !ProgramHasEnded(machine);) {
            KeyArrival arrival = step.ctrlBreak ? PressCtrlBreak(machine) : TypeKey(machine, step.key);
            taken = AddToSession(session, step.key, step.ctrlBreak, arrival, KeepsToWallClock(machine)) !=
                    SessionChange::None ||
                i + 1 < typing.size();
            if (!taken)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    program.join();
    return SessionScript(session);
}

// The limit, then keys that pan, zoom and redraw with pauses that land some keys during pictures and
// some after, then the ending.
std::vector<Typing> ASession(std::mt19937& random, KeyEntry ending, bool ctrlBreak, bool endingAtOnce)
{
    std::vector<Typing> typing;
    for (char character : std::string{"1000\r"})
        typing.push_back(
            {{static_cast<uint8_t>(character), character == '\r' ? kEnter.scanCode : uint8_t{0}}, false, 0});
    const std::string keys = "+6x4+-8+2+6+66";
    std::uniform_int_distribution<int> within{0, 4000};
    std::bernoulli_distribution pictureFinishes{0.2};
    auto pause = [&] { return pictureFinishes(random) ? 60000 : within(random); };
    for (char character : keys)
        typing.push_back({{static_cast<uint8_t>(character), 0}, false, pause()});
    typing.push_back({{'+', 0}, false, within(random)});
    typing.push_back({ending, ctrlBreak, endingAtOnce ? 0 : within(random)});
    return typing;
}

TEST(RecordReplay, ARecordedSessionReplaysToTheSameDisplay)
{
    std::mt19937 random{20261222};
    const struct {
        const char* name;
        KeyEntry key;
        bool ctrlBreak;
    } endings[] = {{"Esc", kEscape, false}, {"Ctrl-Break", kBreakEntry, true}};
    for (int round = 0; round < 6; ++round) {
        const auto& ending = endings[round % 2];
        auto live = std::make_unique<Machine>();
        CountKeyTests(*live);  // as a recording front-end does
        std::string script = RecordLiveSession(*live, ASession(random, ending.key, ending.ctrlBreak, round < 2));
        ASSERT_TRUE(ProgramHasEnded(*live));

        ParsedScript parsed = ParseKeyScript(script);
        ASSERT_FALSE(parsed.error) << script;
        auto replayed = std::make_unique<Machine>();
        int status = RunScripted(*replayed, parsed.keys, {.threads = 2}, {});
        EXPECT_EQ(status, ProgramExitCode(*live)) << ending.name << ": " << script;
        EXPECT_EQ(WindowBytes(*replayed), WindowBytes(*live)) << ending.name << ": " << script;
        EXPECT_EQ(GetVideoMode(*replayed), GetVideoMode(*live)) << script;
    }
}

// The same on a clock kept to the wall clock, the pace changed now and then between fast and the 486's
// (pictures take minutes there, so keys stop them after a few blocks): each key that stops a picture
// is written at the machine's time it came at, each change where it landed, and the replay stops every
// picture at the same block.
TEST(RecordReplay, APacedSessionWithPaceChangesReplaysToTheSameDisplay)
{
    std::mt19937 random{20270103};
    std::uniform_int_distribution<int> within{0, 3000};
    std::bernoulli_distribution changePace{0.3};
    std::string_view paces[] = {"486", kFastPace, "286", "386"};
    for (int round = 0; round < 4; ++round) {
        std::vector<Typing> typing;
        for (char character : std::string{"1000\r"})
            typing.push_back(
                {{static_cast<uint8_t>(character), character == '\r' ? kEnter.scanCode : uint8_t{0}}, false, 0});
        size_t nextPace = static_cast<size_t>(round);
        typing.push_back({{}, false, within(random), paces[nextPace++ % std::size(paces)]});
        for (char character : std::string{"6x4+8-26+"}) {
            if (changePace(random))
                typing.push_back({{}, false, within(random), paces[nextPace++ % std::size(paces)]});
            typing.push_back({{static_cast<uint8_t>(character), 0}, false, within(random)});
        }
        typing.push_back({{}, false, within(random), "486"});
        typing.push_back({kEscape, false, within(random)});

        auto live = std::make_unique<Machine>();
        CountKeyTests(*live);  // as a recording front-end does
        KeepToWallClock(*live, true);
        std::string script = RecordLiveSession(*live, typing);
        ASSERT_TRUE(ProgramHasEnded(*live));
        ParsedScript parsed = ParseKeyScript(script);
        ASSERT_FALSE(parsed.error) << script;
        auto replayed = std::make_unique<Machine>();
        int status = RunScripted(*replayed, parsed.keys, {.threads = 2}, {});
        EXPECT_EQ(status, ProgramExitCode(*live)) << script;
        EXPECT_EQ(WindowBytes(*replayed), WindowBytes(*live)) << script;
        EXPECT_EQ(ClockPicoseconds(*replayed), ClockPicoseconds(*live)) << script;
    }
}

}  // namespace
