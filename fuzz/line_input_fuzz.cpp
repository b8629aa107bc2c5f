// Arbitrary bytes as keys typed at the prompt for the iteration limit. Every run must end in one of
// four ways: a limit of at least 1 (smaller ones are refused and asked for again), run-time error 106,
// Ctrl-Break's exit code 255, or the keys running out. Anything else
// (another end, a crash, a hang, a broken console) aborts.

#include <cstdlib>
#include <memory>

#include "app/limit.h"
#include "runtime/runtime.h"
#include "tests/support/typed_keys.h"

namespace {

constexpr uint8_t kCtrlBreakByte = 0xFF;
constexpr uint8_t kNoCharacterByte = 0xFE;  // the next byte is the key's scan code
constexpr int kMostNumbers = 16;

std::vector<TypedKey> KeysFrom(const uint8_t* data, size_t size)
{
    std::vector<TypedKey> keys;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == kCtrlBreakByte)
            keys.push_back(kCtrlBreak);
        else if (data[i] == kNoCharacterByte)
            keys.push_back({{0, i + 1 < size ? data[++i] : kHome.scanCode}});
        else
            keys.push_back({{data[i], 0}});
    }
    return keys;
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckConsole(const Runtime& runtime)
{
    CursorPosition cursor = GetCursorPosition(runtime.machine);
    Require(cursor.row >= 0 && cursor.row < runtime.console.rows);
    Require(cursor.column >= 0 && cursor.column < kTextColumns);
    const LineInput& input = runtime.input;
    Require(input.length >= 0 && input.length <= kLineCapacity + 2);
    Require(input.remembered >= input.length && input.remembered <= kLineCapacity + 2);
    Require(input.readPosition >= 0 && input.readPosition <= input.length);
}

void CheckEnd(Runtime& runtime, const ProgramEnd& end)
{
    int exitCode = FinishProgram(runtime, end);
    const std::string& output = runtime.machine.standardOutput;
    if (end.isRunTimeError) {
        Require(exitCode == kErrorInvalidNumericFormat);
        Require(end.where.segment == kAtReadNumberLine.segment && end.where.offset == kAtReadNumberLine.offset);
        Require(output == "Runtime error 106 at 0004:0001.\r\n");
    } else {
        Require(exitCode == 255);
        Require(output.empty());
        Require(!TestForKey(runtime.machine));  // the type-ahead went with the break
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto machine = std::make_unique<Machine>();
    Runtime runtime{*machine};
    TypedKeyboard keyboard{*machine, KeysFrom(data, size)};
    try {
        StartUp(runtime);
        TypeOnDemand(keyboard);
        for (int i = 0; i < kMostNumbers; ++i) {
            Require(ReadIterationLimit(runtime) >= 1);
            CheckConsole(runtime);
            Require(!runtime.input.lineHandedOn);
        }
    } catch (const ProgramEnd& end) {
        CheckEnd(runtime, end);
    } catch (const KeysUsedUp&) {
        CheckConsole(runtime);
    }
    return 0;
}
