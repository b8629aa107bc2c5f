#include "frontends/session/host_session.h"

#include "frontends/session/pace_choice.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "frontends/pc/shown_text.h"

namespace {

// Once the screen has been still this long, the session looks at it less often than every frame: in
// text mode at the cursor's next blink, in graphics mode this often. Host events wake it at once, and
// the program changes the screen only after keys, so the first frame of a change is late only when a
// picture's drawing pauses that long.
constexpr uint64_t kStillAfterMs = 1000;
constexpr uint64_t kStillLookMs = 100;

// The program reaches its next key poll within one block after a Ctrl-Break; this is only a guard
// against a process left behind.
constexpr uint64_t kBreakGraceMs = 5000;

KeyArrival Recorded(HostSession& session, KeyEntry key, bool ctrlBreak, KeyArrival arrival)
{
    if (!arrival.queued)
        session.port.beep(session.port.context);
    // On a clock kept to the wall clock, a key typed during a picture is written at its time.
    if (session.recorder && RecordKey(*session.recorder, key, ctrlBreak, arrival, KeepsToWallClock(session.machine)))
        ShowTitle(session);
    return arrival;
}

uint64_t Now(const HostSession& session) { return session.port.now(session.port.context); }

void GuardAgainstAStuckProgram(const HostSession& session)
{
    if (!session.breakSentAt || Now(session) - *session.breakSentAt < kBreakGraceMs)
        return;
    std::fprintf(stderr, "mandel48: the program did not stop after Ctrl-Break; ending it\n");
    std::_Exit(255);
}

}  // namespace

KeyArrival HandOverKey(HostSession& session, KeyEntry key)
{
    return Recorded(session, key, false, TypeKey(session.machine, key));
}

KeyArrival HandOverCtrlBreak(HostSession& session)
{
    if (!session.breakSentAt)
        session.breakSentAt = Now(session);
    return Recorded(session, {}, true, PressCtrlBreak(session.machine));
}

void ChoosePace(HostSession& session, const std::string& name, std::string_view key)
{
    session.paceName = name;
    session.paceKey = std::string{key};
    SetPace(session.machine, PaceNamed(name).value_or(PaceCosts{}));
    ShowTitle(session);
}

std::string WindowTitle(const HostSession& session)
{
    std::string title = PaceTitle(session.paceName, session.paceKey);
    std::vector<std::string> recorded;
    if (session.recorder && session.recorder->failure)
        recorded.emplace_back("key recording stopped");
    else if (session.recorder && session.recorder->file != nullptr)
        recorded.push_back("recording keys to " + ShownText(session.recorder->path));
    if (!session.moviePath.empty())
        recorded.push_back("recording " + ShownText(session.moviePath));
    for (size_t i = 0; i < recorded.size(); ++i)
        title += (i == 0 ? " - " : "; ") + recorded[i];
    return title;
}

void ShowTitle(HostSession& session)
{
    if (session.port.setTitle)
        session.port.setTitle(session.port.context, WindowTitle(session));
}

void ChangePaceInSession(HostSession& session, const std::string& name, std::string_view key)
{
    session.paceName = name;
    session.paceKey = std::string{key};
    const bool timed = KeepsToWallClock(session.machine);  // by the pace it changes from
    const KeyArrival arrival = ChangePace(session.machine, PaceNamed(name).value_or(PaceCosts{}));
    if (session.recorder && !ProgramHasEnded(session.machine))
        RecordPace(*session.recorder, name, arrival, timed);
    ShowTitle(session);
}

void SoundTheProgramsBells(HostSession& session)
{
    uint32_t bells = session.machine.bells.load(std::memory_order_relaxed);
    if (bells != session.bellsHeard)
        session.port.beep(session.port.context);
    session.bellsHeard = bells;
}

const Machine& ScreenShown(const HostSession& session) { return session.ending ? *session.ending : session.machine; }

bool PresentIfChanged(HostSession& session)
{
    const Machine& screen = ScreenShown(session);
    ScreenState now = ScreenStateAt(screen, Now(session));
    if (session.steadyPhase)
        now.phase = *session.steadyPhase;
    if (session.shown == now)
        return false;
    session.port.present(session.port.context, screen, now.phase);
    session.shown = now;
    session.lastActivityAt = Now(session);
    return true;
}

uint64_t NextLookAt(const HostSession& session, uint64_t now)
{
    if (now - session.lastActivityAt < kStillAfterMs)
        return now + session.framePeriodMs;
    if (!InGraphicsMode(ScreenShown(session)))
        return NextBlinkChangeAt(now);
    return now + kStillLookMs;
}

bool StartTheEnding(HostSession& session)
{
    std::string output;
    {
        std::lock_guard lock{session.machine.outputLock};
        output = session.machine.standardOutput;
    }
    if (output.empty())
        return false;
    session.ending = std::make_unique<Machine>();
    ShowStandardOutput(session.machine, output, *session.ending);
    session.shown.reset();
    const std::string title =
        "mandel48: the program ended with code " + std::to_string(ProgramExitCode(session.machine));
    session.port.setTitle(session.port.context, title);
    return true;
}

void RunHostLoop(HostSession& session)
{
    while (!ProgramHasEnded(session.machine)) {
        uint64_t frameStart = Now(session);
        PresentIfChanged(session);
        SoundTheProgramsBells(session);
        session.port.waitUntil(session.port.context, NextLookAt(session, frameStart));
        GuardAgainstAStuckProgram(session);
    }
}
