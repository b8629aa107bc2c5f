// The two keyboard operations: a key without a character comes as 0 and then its scan code, which is
// held pending in between.

#include "platform/console.h"

namespace {

constexpr uint8_t kCtrlC = 3;  // what the keyboard's Ctrl-Break entry reads as

uint8_t TakeKey(Platform& platform)
{
    if (platform.pendingScanCode != 0) {
        uint8_t scanCode = platform.pendingScanCode;
        platform.pendingScanCode = 0;
        return scanCode;
    }
    KeyEntry key = ReadKey(platform.machine);
    if (key.character != 0)
        return key.character;
    if (key.scanCode == 0)
        return kCtrlC;
    platform.pendingScanCode = key.scanCode;
    return 0;
}

}  // namespace

bool KeyWaiting(Platform& platform)
{
    return platform.pendingScanCode != 0 || TestForKey(platform.machine).has_value();
}

uint8_t GetKey(Platform& platform)
{
    uint8_t key = TakeKey(platform);
    CheckCtrlBreak(platform);
    return key;
}
