#include "frontends/scripts/scripted_keyboard.h"

#include <algorithm>
#include <utility>

#include "picture/blocks.h"

namespace {

// When the next key is due, if it comes at a time or after blocks.
void NoteNextKey(ScriptedKeyboard& script)
{
    script.nextKeyTime = kNotTimed;
    script.nextKeyPoll = 0;
    if (script.nextKey == script.keys.size())
        return;
    const ScriptKey& key = script.keys[script.nextKey];
    if (IsClockEntry(key))
        script.nextKeyTime = ClockEntryPicoseconds(key);
    else if (key.timing == ScriptTiming::AfterBlocks)
        script.nextKeyPoll = uint64_t{key.afterBlocks} + 1;
}

// The entry after its clock entry, if it has one: a key typed, or the pace changed.
void DeliverNextKey(ScriptedKeyboard& script)
{
    if (IsClockEntry(script.keys[script.nextKey]))
        ++script.nextKey;
    const ScriptKey& key = script.keys[script.nextKey++];
    NoteNextKey(script);
    if (IsPaceEntry(key))
        SetPace(script.machine, PaceNamed(*key.pace).value_or(PaceCosts{}));
    else if (key.ctrlBreak)
        PressCtrlBreak(script.machine);
    else
        TypeKey(script.machine, key.key);
}

// Every {at T} key whose time has come, as the program looks.
void DeliverKeysDue(ScriptedKeyboard& script)
{
    while (script.nextKeyTime != kNotTimed && script.nextKeyTime <= ClockPicoseconds(script.machine))
        DeliverNextKey(script);
}

// The block size of the pass that block number `block` (from 0) of a picture belongs to.
int16_t PassOfBlock(uint64_t block)
{
    const std::span<const uint64_t> passEnds = PassEndPolls();
    size_t pass = 0;
    while (pass + 1 < passEnds.size() && block + 1 >= passEnds[pass + 1])
        ++pass;
    return kPassSteps[pass];
}

// What a poll may have to do besides counting: the sinks, the picture's start, keys that are due.
[[gnu::noinline]] void DoPollWork(ScriptedKeyboard& script, PictureMoment moment)
{
    if (script.onPoll)
        script.onPoll(script.machine);
    if (script.watch.pollsSinceRead == 1)
        script.pictureStart = ClockPicoseconds(script.machine);
    if (moment == PictureMoment::PassDrawn && script.onPass)
        script.onPass(script.machine);
    DeliverKeysDue(script);
    // A pace entry types nothing: the entry after it may be due at the same poll.
    while (script.watch.pollsSinceRead == script.nextKeyPoll && TypeAheadEmpty(script.machine))
        DeliverNextKey(script);
}

// Before every block of every picture: most polls only count.
void OnKeyPoll(ScriptedKeyboard& script, PictureMoment moment)
{
    const uint64_t poll = script.watch.pollsSinceRead;
    if (script.onPoll || moment != PictureMoment::None || poll == 1 || script.nextKeyTime != kNotTimed ||
        poll == script.nextKeyPoll)
        DoPollWork(script, moment);
    if (TypeAheadEmpty(script.machine))
        ++script.emptyPolls;
}

// A picture has ended: it drew a block after every poll that found no key (a finished one has one
// more such poll, the main loop's, before it idles).
void RecordPicture(ScriptedKeyboard& script)
{
    PictureTime time;
    time.number = static_cast<int>(script.timeline.size()) + 1;
    time.startPicoseconds = script.pictureStart;
    time.endPicoseconds = ClockPicoseconds(script.machine);
    constexpr auto kBlocksOfPicture = static_cast<uint64_t>(BlocksOfPicture());
    time.finished = script.emptyPolls >= kBlocksOfPicture;
    time.blocks = static_cast<uint32_t>(std::min<uint64_t>(script.emptyPolls, kBlocksOfPicture));
    time.pass = time.finished ? kPassSteps.back() : PassOfBlock(time.blocks);
    script.timeline.push_back(time);
}

// The program reads a key or idles: a picture in progress has ended, and the next key is due. Out of
// line: the renderer's test before every block is the path that must stay short.
[[gnu::noinline]] void OnProgramWaits(ScriptedKeyboard& script, PictureMoment moment, KeyboardCall call)
{
    if (moment == PictureMoment::PictureDrawn) {
        RecordPicture(script);
        if (script.onPicture)
            script.onPicture(script.machine);
    }
    DeliverKeysDue(script);
    // Until a key is typed: a pace entry types none.
    while (TypeAheadEmpty(script.machine)) {
        if (script.nextKey == script.keys.size() && script.onUsedUp) {
            std::exchange(script.onUsedUp, nullptr)(script.machine);
            return;
        }
        if (script.nextKey == script.keys.size())
            throw ScriptUsedUp{};
        // The program waits for the key: the clock stands still, or moves on to the key's time.
        if (script.nextKeyTime != kNotTimed)
            SetClock(script.machine, std::max(script.nextKeyTime, ClockPicoseconds(script.machine)));
        DeliverNextKey(script);
    }
    if (call == KeyboardCall::Read)
        script.emptyPolls = 0;
}

void BeforeKeyboardCall(void* context, KeyboardCall call)
{
    auto& script = *static_cast<ScriptedKeyboard*>(context);
    const PictureMoment moment = WatchKeyboardCall(script.watch, script.machine, call);
    if (call == KeyboardCall::Test)
        OnKeyPoll(script, moment);
    else
        OnProgramWaits(script, moment, call);
}

}  // namespace

void FollowScript(ScriptedKeyboard& script) { SetKeyboardObserver(script.machine, ScriptObserver(script)); }

KeyboardObserver ScriptObserver(ScriptedKeyboard& script)
{
    NoteNextKey(script);
    return {&script, &BeforeKeyboardCall};
}

int RunScripted(Machine& machine, std::vector<ScriptKey> keys, const ProgramSettings& settings,
                const PictureSink& onPicture, const PictureSink& onPass, std::vector<PictureTime>* timeline,
                const PictureSink& onPoll)
{
    ScriptedKeyboard script{machine, std::move(keys), onPicture, onPass, onPoll};
    FollowScript(script);
    int status = kScriptUsedUp;
    try {
        status = RunProgram(machine, settings);
    } catch (const ScriptUsedUp&) {
        SetBreakHook(machine, nullptr);  // the program's flag is gone with it
    }
    SetKeyboardObserver(machine, {});
    if (timeline)
        *timeline = std::move(script.timeline);
    return status;
}

std::string TimelineText(const std::vector<PictureTime>& timeline)
{
    std::string text = "picture\tstart_ms\tend_ms\tended\tpass\tblocks\n";
    for (const PictureTime& time : timeline) {
        text += std::to_string(time.number) + '\t' + MillisecondsText(time.startPicoseconds) + '\t' +
            MillisecondsText(time.endPicoseconds) + '\t' + (time.finished ? "finished" : "stopped") + '\t' +
            std::to_string(time.pass) + '\t' + std::to_string(time.blocks) + '\n';
    }
    return text;
}

std::string WindowBytes(const Machine& machine)
{
    std::string bytes(kFrameBytes, '\0');
    for (int i = 0; i < kFrameBytes; ++i)
        bytes[i] = static_cast<char>(machine.graphics.bytes[i].load(std::memory_order_relaxed));
    return bytes;
}
