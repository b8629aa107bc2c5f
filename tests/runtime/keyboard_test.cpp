/*
 * Types keys into the machine and checks what GetKey and KeyWaiting make of them. A Ctrl-Break
 * press sets the runtime's flag through the hook that StartUp installs; the next key read or
 * console write then shows ^C and ends the program. ExitCodeOf catches that end and passes it to
 * FinishProgram, so the tests see an exit code.
 */
#include "tests/runtime/runtime_fixture.h"

namespace {

TEST_F(PlatformTest, AKeyWithoutACharacterComesAsZeroThenItsScanCode)
{
    StartInTextMode();
    TypeKey(machine, kHome);
    EXPECT_TRUE(KeyWaiting(runtime));
    EXPECT_EQ(GetKey(runtime), 0);
    EXPECT_TRUE(KeyWaiting(runtime));  // the scan code is pending
    EXPECT_EQ(GetKey(runtime), kHome.scanCode);
    EXPECT_FALSE(KeyWaiting(runtime));
}

TEST_F(PlatformTest, AKeyWithACharacterGivesTheCharacter)
{
    StartInTextMode();
    TypeKey(machine, {'+', 13});
    EXPECT_EQ(GetKey(runtime), '+');
    EXPECT_FALSE(KeyWaiting(runtime));
}

TEST_F(PlatformTest, TheBreakEntryReadsAsCtrlC)
{
    StartInTextMode();
    TypeKey(machine, kBreakEntry);  // the entry alone, without the flag
    EXPECT_EQ(GetKey(runtime), 3);
}

TEST_F(PlatformTest, KeyWaitingNeitherTakesTheKeyNorLooksAtTheBreakFlag)
{
    StartInTextMode();
    TypeKey(machine, {'a', 30});
    // Set directly, without a press, so that the typed 'a' stays in the buffer.
    runtime.breakFlag = true;
    EXPECT_TRUE(KeyWaiting(runtime));
    EXPECT_TRUE(KeyWaiting(runtime));
    EXPECT_TRUE(runtime.breakFlag.load());
    EXPECT_EQ(TestForKey(machine), (KeyEntry{'a', 30}));
}

TEST_F(PlatformTest, CtrlBreakWhileTypingEndsWith255AndCaretC)
{
    StartInTextMode();
    // The break comes between the keys, so "3" and Enter are never read and no number results.
    Script(Typed("12") + std::vector{kCtrlBreak} + Typed("3\r"));
    EXPECT_EQ(ExitCodeOf([&] { ReadNumberLine(runtime); }), 255);
    EXPECT_EQ(Row(0), "12^C");
    EXPECT_EQ(GetCursorPosition(machine), (CursorPosition{1, 0}));
    EXPECT_EQ(machine.standardOutput, "");
    EXPECT_EQ(GetVideoMode(machine), kTextMode);
}

TEST_F(PlatformTest, CtrlBreakLosesTheKeysTypedAhead)
{
    StartInTextMode();
    // One key before the break and one after: GetKey does not hand out even the earlier one.
    TypeKey(machine, {'1', 2});
    PressCtrlBreak(machine);
    TypeKey(machine, {'2', 3});
    EXPECT_EQ(ExitCodeOf([&] { GetKey(runtime); }), 255);
    EXPECT_EQ(TestForKey(machine), std::nullopt);
    EXPECT_FALSE(runtime.breakFlag.load());
}

TEST_F(PlatformTest, CtrlBreakInGraphicsModeDrawsCaretCAtTheTopLeft)
{
    WriteTextCell(machine, 0, 0, {' ', 0x1E});
    StartUp(runtime);
    // Only after StartUp, which would switch a graphics mode back to text.
    SetVideoMode(machine, kGraphicsMode);
    PressCtrlBreak(machine);
    EXPECT_EQ(ExitCodeOf([&] { GetKey(runtime); }), 255);
    EXPECT_EQ(GetVideoMode(machine), kGraphicsMode);
    for (int column = 0; column < 2; ++column) {
        const auto& glyph = kGraphicsFont[column == 0 ? '^' : 'C'];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(machine.graphics.bytes[y * kScreenWidth + column * 8 + x].load(),
                          glyph[y] & (0x80 >> x) ? 0x0E : 0)
                    << column << ":" << x << "," << y;
    }
}

TEST_F(PlatformTest, EveryConsoleWriteEndsWithTheBreakCheck)
{
    StartInTextMode();
    runtime.breakFlag = true;
    EXPECT_EQ(ExitCodeOf([&] { WritePrompt(runtime, "N: "); }), 255);
    EXPECT_EQ(Row(0), "N: ^C");
}

TEST_F(PlatformTest, TheEndRemovesTheBreakHook)
{
    StartInTextMode();
    PressCtrlBreak(machine);
    // Proves that the hook worked and clears the flag, so the last check sees only the second
    // press.
    EXPECT_TRUE(runtime.breakFlag.exchange(false));
    FinishProgram(runtime, {0, false, {}});
    PressCtrlBreak(machine);
    EXPECT_FALSE(runtime.breakFlag.load());
}

}  // namespace
