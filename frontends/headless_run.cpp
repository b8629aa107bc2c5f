#include "frontends/headless_run.h"

#include "app/program.h"

namespace {

struct ScriptUsedUp {};

struct Driver {
    Machine& machine;
    const std::vector<ScriptKey>& keys;
    const PictureSink& onPicture;
    size_t nextKey = 0;
    uint64_t pollsSinceRead = 0;  // the renderer asks once per block, the main loop while it waits
    bool pictureReported = false;
};

void DeliverNextKey(Driver& driver)
{
    const ScriptKey& key = driver.keys[driver.nextKey++];
    if (key.ctrlBreak)
        PressCtrlBreak(driver.machine);
    else
        TypeKey(driver.machine, key.key);
}

// A key with {after N} stops the picture before its check for block N + 1.
void OnKeyPoll(Driver& driver)
{
    ++driver.pollsSinceRead;
    if (driver.nextKey == driver.keys.size() || !TypeAheadEmpty(driver.machine))
        return;
    const auto& after = driver.keys[driver.nextKey].afterBlocks;
    if (after && *after + 1 == driver.pollsSinceRead)
        DeliverNextKey(driver);
}

// The program reads a key or idles: a picture in progress has ended, and the next key is due.
void OnProgramWaits(Driver& driver, KeyboardCall call)
{
    if (driver.pollsSinceRead > 0 && !driver.pictureReported) {
        driver.pictureReported = true;
        if (driver.onPicture)
            driver.onPicture(driver.machine);
    }
    if (TypeAheadEmpty(driver.machine)) {
        if (driver.nextKey == driver.keys.size())
            throw ScriptUsedUp{};
        DeliverNextKey(driver);
    }
    if (call == KeyboardCall::Read) {
        driver.pollsSinceRead = 0;
        driver.pictureReported = false;
    }
}

void BeforeKeyboardCall(void* context, KeyboardCall call)
{
    auto& driver = *static_cast<Driver*>(context);
    if (call == KeyboardCall::Test)
        OnKeyPoll(driver);
    else
        OnProgramWaits(driver, call);
}

}  // namespace

int RunScripted(Machine& machine, const std::vector<ScriptKey>& keys, const ProgramSettings& settings,
                const PictureSink& onPicture)
{
    Driver driver{machine, keys, onPicture};
    SetKeyboardObserver(machine, {&driver, &BeforeKeyboardCall});
    int status = kScriptUsedUp;
    try {
        status = RunProgram(machine, settings);
    } catch (const ScriptUsedUp&) {
        SetBreakHook(machine, nullptr);  // the program's flag is gone with it
    }
    SetKeyboardObserver(machine, {});
    return status;
}
