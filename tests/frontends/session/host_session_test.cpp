/*
 * Runs a host session without a window or real sound: the fixture joins a Machine to a port whose
 * callbacks write into a NotingPort. A test changes the machine or the session, calls a session
 * function, and then reads what reached the port or what the function returned. GoogleTest builds
 * a new fixture for each test, so counts, frames and title start empty.
 */
#include "frontends/session/host_session.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <memory>
#include <string>
#include <vector>

#include "frontends/session/pace_choice.h"

namespace {

// A port that only takes notes, on a clock the test moves.
struct NotingPort {
    int beeps = 0;
    std::vector<ScreenState> frames;
    std::string title;
    uint64_t now = 1000;
};

// The port's callbacks capture nothing, so the notes reach them through the context pointer; the
// cast holds only while that pointer is the fixture's `noted`.
NotingPort& Noting(void* context) { return *static_cast<NotingPort*>(context); }

struct HostSessionTest : testing::Test {
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    NotingPort noted;
    // Built from `*machine` and `&noted`, so it must stay declared after both: members are built
    // in this order and destroyed in reverse.
    HostSession session{*machine,
                        {&noted,
                         [](void* context, const Machine& screen, BlinkPhase) {
                             Noting(context).frames.push_back(ScreenStateAt(screen, Noting(context).now));
                         },
                         [](void* context) { ++Noting(context).beeps; },
                         [](void* context) { return Noting(context).now; }, nullptr,
                         [](void* context, const std::string& title) { Noting(context).title = title; }}};
};

TEST_F(HostSessionTest, AKeyTheFullBufferDropsBeepsAndOnlyThat)
{
    for (int i = 0; i < kTypeAheadCapacity; ++i)
        EXPECT_TRUE(HandOverKey(session, {'6', 7}).queued);
    EXPECT_EQ(noted.beeps, 0);
    // One key past the capacity is refused, and the beep count goes from 0 to 1.
    EXPECT_FALSE(HandOverKey(session, {'6', 7}).queued);
    EXPECT_EQ(noted.beeps, 1);
}

TEST_F(HostSessionTest, ProgramsBellsBeepOnceForWhatCameSinceTheLastLook)
{
    SoundTheProgramsBells(session);
    EXPECT_EQ(noted.beeps, 0);
    // Three bells between two looks give one beep, and the second look, with no new bell, adds
    // none.
    machine->bells += 3;
    SoundTheProgramsBells(session);
    SoundTheProgramsBells(session);
    EXPECT_EQ(noted.beeps, 1);
}

// The title names the pace at every moment, and beside it what is being recorded.
TEST_F(HostSessionTest, TheTitleNamesThePaceAndWhatIsRecorded)
{
    ChoosePace(session, "386", "F11");
    const std::string pace = PaceTitle("386", "F11");
    EXPECT_EQ(noted.title, pace);
    session.moviePath = "shots/mandel48-0001.gif";
    EXPECT_EQ(WindowTitle(session), pace + " - recording shots/mandel48-0001.gif");
    session.recorder = KeyRecorder{.path = "keys.txt", .file = stdout, .session = {}};
    EXPECT_EQ(WindowTitle(session), pace + " - recording keys to keys.txt; recording shots/mandel48-0001.gif");
    // With no file and a failure set, the title says the recording stopped; it leaves out the path
    // and the failure's text.
    session.recorder->file = nullptr;
    session.recorder->failure = "No space left on device";
    EXPECT_EQ(WindowTitle(session), pace + " - key recording stopped; recording shots/mandel48-0001.gif");
    session.recorder.reset();
    session.moviePath.clear();
    ChoosePace(session, "486", "F11");
    EXPECT_EQ(noted.title, PaceTitle("486", "F11"));
}

TEST_F(HostSessionTest, AFrameOnlyWhenTheScreenShowsSomethingNew)
{
    // Four calls give three frames: the first picture, the changed byte and the reset. The port's
    // clock stays at 1000 here, so passing time cannot account for a new frame.
    SetVideoMode(*machine, kGraphicsMode);
    EXPECT_TRUE(PresentIfChanged(session));
    EXPECT_FALSE(PresentIfChanged(session));
    StoreGraphicsByte(machine->graphics, 321, 9);
    EXPECT_TRUE(PresentIfChanged(session));
    session.shown.reset();  // the host lost the window's contents
    EXPECT_TRUE(PresentIfChanged(session));
    EXPECT_EQ(noted.frames.size(), 3U);
}

TEST_F(HostSessionTest, TheEndingShowsStandardOutputOverTheLastScreenOnItsOwnCopy)
{
    SetVideoMode(*machine, kTextMode);
    {
        std::lock_guard lock{machine->outputLock};
        machine->standardOutput = "Runtime error 106 at 0004:0001.\r\n";
    }
    MarkProgramEnded(*machine, 106);
    // Taken after the program is marked as ended, so the comparison below covers StartTheEnding
    // alone.
    const std::string before = ScreenText(*machine);
    ASSERT_TRUE(StartTheEnding(session));
    EXPECT_EQ(noted.title, "mandel48: the program ended with code 106");
    EXPECT_EQ(ScreenText(*machine), before);  // the program's display memory is as it left it
    EXPECT_NE(ScreenText(ScreenShown(session)).find("Runtime error 106 at 0004:0001."), std::string::npos);
    EXPECT_TRUE(PresentIfChanged(session));
}

TEST_F(HostSessionTest, AnEndWithoutOutputHasNothingMoreToShow)
{
    MarkProgramEnded(*machine, 0);
    EXPECT_FALSE(StartTheEnding(session));
    // Compares addresses: without output the session still shows the machine itself, not a copy.
    EXPECT_EQ(&ScreenShown(session), machine.get());
    EXPECT_EQ(noted.title, "");
}

}  // namespace
