/*
 * Types a script's keys into the machine from inside the program's own keyboard calls.
 * FollowScript installs an observer that runs before each call, and the picture watch tells it
 * whether a pass or a picture has just ended. A test can bring a key due in mid-picture; other
 * calls mean the program waits and bring the next key whatever its count. When the keys run out,
 * an exception unwinds the program back to RunScripted.
 */
#include "frontends/shared/scripted_keyboard.h"

#include <utility>

namespace {

void DeliverNextKey(ScriptedKeyboard& script)
{
    const ScriptKey& key = script.keys[script.nextKey++];
    if (key.ctrlBreak)
        PressCtrlBreak(script.machine);
    else
        TypeKey(script.machine, key.key);
}

void OnKeyPoll(ScriptedKeyboard& script, PictureMoment moment)
{
    if (moment == PictureMoment::PassDrawn && script.onPass)
        script.onPass(script.machine);
    if (script.nextKey == script.keys.size() || !TypeAheadEmpty(script.machine))
        return;
    const auto& after = script.keys[script.nextKey].afterBlocks;
    // The poll comes before the block and is already counted, so {after 3} is due at the fourth
    // poll, with three blocks drawn.
    if (after && *after + 1 == script.watch.pollsSinceRead)
        DeliverNextKey(script);
}

// The program reads a key or idles: a picture in progress has ended, and the next key is due.
void OnProgramWaits(ScriptedKeyboard& script, PictureMoment moment)
{
    if (moment == PictureMoment::PictureDrawn && script.onPicture)
        script.onPicture(script.machine);
    if (TypeAheadEmpty(script.machine)) {
        // Thrown once the type-ahead is empty too, so the last key is taken before the run ends.
        if (script.nextKey == script.keys.size())
            throw ScriptUsedUp{};
        // An {after N} key whose count the picture did not reach goes in here.
        DeliverNextKey(script);
    }
}

void BeforeKeyboardCall(void* context, KeyboardCall call)
{
    auto& script = *static_cast<ScriptedKeyboard*>(context);
    const PictureMoment moment = WatchKeyboardCall(script.watch, script.machine, call);
    if (call == KeyboardCall::Test)
        OnKeyPoll(script, moment);
    else
        OnProgramWaits(script, moment);
}

}  // namespace

// The machine keeps a pointer to the script, which must stay in place while the observer is set.
void FollowScript(ScriptedKeyboard& script) { SetKeyboardObserver(script.machine, {&script, &BeforeKeyboardCall}); }

int RunScripted(Machine& machine, std::vector<ScriptKey> keys, const ProgramSettings& settings,
                const PictureSink& onPicture, const PictureSink& onPass)
{
    ScriptedKeyboard script{machine, std::move(keys), onPicture, onPass};
    FollowScript(script);
    // Stands when the exception cuts RunProgram short before it can return a status.
    int status = kScriptUsedUp;
    try {
        status = RunProgram(machine, settings);
    } catch (const ScriptUsedUp&) {
        SetBreakHook(machine, nullptr);  // the program's flag is gone with it
    }
    // The observer points at the local script, so it is removed before that goes out of scope.
    SetKeyboardObserver(machine, {});
    return status;
}

std::string WindowBytes(const Machine& machine)
{
    std::string bytes(kFrameBytes, '\0');
    // Relaxed loads give whole bytes but no order between them, so a copy taken during drawing may
    // mix older and newer ones.
    for (int i = 0; i < kFrameBytes; ++i)
        bytes[i] = static_cast<char>(machine.graphics.bytes[i].load(std::memory_order_relaxed));
    return bytes;
}
