// The two keyboard operations: a key without a character comes as 0 and then its scan code, which is
// held pending in between.

#include "runtime/console.h"

namespace {

constexpr uint8_t kCtrlC = 3;  // what the keyboard's Ctrl-Break entry reads as

uint8_t TakeKey(Runtime& runtime)
{
    if (runtime.pendingScanCode != 0) {
        uint8_t scanCode = runtime.pendingScanCode;
        runtime.pendingScanCode = 0;
        return scanCode;
    }
    KeyEntry key = ReadKey(runtime.machine);
    if (key.character != 0)
        return key.character;
    if (key.scanCode == 0)
        return kCtrlC;
    runtime.pendingScanCode = key.scanCode;
    return 0;
}

}  // namespace

bool KeyWaiting(Runtime& runtime) { return runtime.pendingScanCode != 0 || TestForKey(runtime.machine).has_value(); }

uint8_t GetKey(Runtime& runtime)
{
    uint8_t key = TakeKey(runtime);
    CheckCtrlBreak(runtime);
    return key;
}
