/*
 * Runs the program on a second thread while the calling thread runs the host loop, then joins it
 * and closes the recording.
 */
#include "frontends/session/program_thread.h"

#include <thread>

#include "app/program.h"

int RunProgramInSession(HostSession& session, const HostSettings& settings)
{
    if (settings.record) {
        session.recorder = OpenKeyRecorder(*settings.record);
        CountKeyTests(session.machine);  // for each key's {after N}
        ShowTitle(session);              // it names the recording
    }
    int exitCode = 0;
    const ProgramSettings programSettings{
        .threads = settings.threads, .lanes = settings.lanes, .countingThreads = [&](int counting) {
            SayCountingThreads("mandel48", settings.threads, counting);
        }};
    std::thread program{[&] { exitCode = RunProgram(session.machine, programSettings); }};
    RunHostLoop(session);
    // The thread writes exitCode and uses programSettings by reference, so both must outlive it;
    // after the join exitCode can be read without a race.
    program.join();
    if (session.recorder)
        CloseKeyRecorder(*session.recorder);
    return exitCode;
}
