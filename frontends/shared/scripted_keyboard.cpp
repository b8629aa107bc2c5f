#include "frontends/shared/scripted_keyboard.h"

#include <algorithm>
#include <array>
#include <utility>

#include "picture/blocks.h"

namespace {

// One poll before each block: a pass of blocks of size s has ceil(320 / s) by ceil(200 / s) of them.
constexpr std::array<uint64_t, 6> CountPassEndPolls()
{
    std::array<uint64_t, 6> polls{};
    uint64_t blocks = 0;
    size_t pass = 0;
    for (int step = kFirstBlockSize; step > 1; step /= 2) {
        polls[pass++] = blocks + 1;
        blocks += static_cast<uint64_t>((kScreenWidth + step - 1) / step) * ((kScreenHeight + step - 1) / step);
    }
    polls[pass] = blocks + 1;
    return polls;
}

constexpr std::array<uint64_t, 6> kPassEndPolls = CountPassEndPolls();

void DeliverNextKey(ScriptedKeyboard& script)
{
    const ScriptKey& key = script.keys[script.nextKey++];
    if (key.ctrlBreak)
        PressCtrlBreak(script.machine);
    else
        TypeKey(script.machine, key.key);
}

void OnKeyPoll(ScriptedKeyboard& script)
{
    ++script.pollsSinceRead;
    if (script.onPass && std::binary_search(kPassEndPolls.begin(), kPassEndPolls.end(), script.pollsSinceRead) &&
        TypeAheadEmpty(script.machine) && !script.pictureReported)
        script.onPass(script.machine);
    if (script.nextKey == script.keys.size() || !TypeAheadEmpty(script.machine))
        return;
    const auto& after = script.keys[script.nextKey].afterBlocks;
    if (after && *after + 1 == script.pollsSinceRead)
        DeliverNextKey(script);
}

// The program reads a key or idles: a picture in progress has ended, and the next key is due.
void OnProgramWaits(ScriptedKeyboard& script, KeyboardCall call)
{
    if (script.pollsSinceRead > 0 && !script.pictureReported) {
        script.pictureReported = true;
        if (script.onPicture)
            script.onPicture(script.machine);
    }
    if (TypeAheadEmpty(script.machine)) {
        if (script.nextKey == script.keys.size())
            throw ScriptUsedUp{};
        DeliverNextKey(script);
    }
    if (call == KeyboardCall::Read) {
        script.pollsSinceRead = 0;
        script.pictureReported = false;
    }
}

void BeforeKeyboardCall(void* context, KeyboardCall call)
{
    auto& script = *static_cast<ScriptedKeyboard*>(context);
    if (call == KeyboardCall::Test)
        OnKeyPoll(script);
    else
        OnProgramWaits(script, call);
}

}  // namespace

void FollowScript(ScriptedKeyboard& script) { SetKeyboardObserver(script.machine, {&script, &BeforeKeyboardCall}); }

int RunScripted(Machine& machine, std::vector<ScriptKey> keys, const ProgramSettings& settings,
                const PictureSink& onPicture, const PictureSink& onPass)
{
    ScriptedKeyboard script{machine, std::move(keys), onPicture, onPass};
    FollowScript(script);
    int status = kScriptUsedUp;
    try {
        status = RunProgram(machine, settings);
    } catch (const ScriptUsedUp&) {
        SetBreakHook(machine, nullptr);  // the program's flag is gone with it
    }
    SetKeyboardObserver(machine, {});
    return status;
}

std::span<const uint64_t> PassEndPolls() { return kPassEndPolls; }

std::string WindowBytes(const Machine& machine)
{
    std::string bytes(kFrameBytes, '\0');
    for (int i = 0; i < kFrameBytes; ++i)
        bytes[i] = static_cast<char>(machine.graphics.bytes[i].load(std::memory_order_relaxed));
    return bytes;
}
