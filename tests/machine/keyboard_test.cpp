/*
 * Checks the machine's type-ahead buffer from both sides: typing and Ctrl-Break put entries in,
 * while testing and reading look at them or take them out. The tests run on one thread, so they
 * call ReadKey only when an entry is queued or when the observer types one during the call. The
 * fixture gives each test its own Machine, which starts with an empty buffer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/machine.h"

namespace {

struct KeyboardTest : testing::Test {
    std::unique_ptr<Machine> owned = std::make_unique<Machine>();
    // Must stay declared after owned: members are initialised in declaration order, and this
    // reference binds to what owned points to.
    Machine& machine = *owned;
};

// Gives neighbouring characters different entries and never the break entry {0, 0}: Key(0) is {0,
// 1} and Key('a') is {97, 98}.
KeyEntry Key(int character) { return {static_cast<uint8_t>(character), static_cast<uint8_t>(character + 1)}; }

TEST_F(KeyboardTest, KeysComeOutInTheOrderTyped)
{
    ASSERT_TRUE(TypeKey(machine, {'a', 30}).queued);
    ASSERT_TRUE(TypeKey(machine, kHome).queued);
    EXPECT_EQ(ReadKey(machine), (KeyEntry{'a', 30}));
    EXPECT_EQ(ReadKey(machine), kHome);
    EXPECT_EQ(TestForKey(machine), std::nullopt);
}

TEST_F(KeyboardTest, AFullBufferDropsTheSixteenthKey)
{
    for (int i = 0; i < kTypeAheadCapacity; ++i)
        ASSERT_TRUE(TypeKey(machine, Key('a' + i)).queued) << i;
    EXPECT_FALSE(TypeKey(machine, Key('z')).queued);
    for (int i = 0; i < kTypeAheadCapacity; ++i)
        EXPECT_EQ(ReadKey(machine), Key('a' + i)) << i;
    EXPECT_EQ(TestForKey(machine), std::nullopt);
}

TEST_F(KeyboardTest, TheRingWrapsAround)
{
    // Each round puts two keys in and takes two out, so the buffer stays nearly empty while six
    // times its capacity passes through it and the positions have to wrap.
    for (int round = 0; round < 3 * kTypeAheadCapacity; ++round) {
        ASSERT_TRUE(TypeKey(machine, Key(round)).queued);
        ASSERT_TRUE(TypeKey(machine, Key(round + 100)).queued);
        EXPECT_EQ(ReadKey(machine), Key(round));
        EXPECT_EQ(ReadKey(machine), Key(round + 100));
    }
}

TEST_F(KeyboardTest, TestingForAKeyNeverRemovesIt)
{
    EXPECT_EQ(TestForKey(machine), std::nullopt);
    TypeKey(machine, {'q', 16});
    EXPECT_EQ(TestForKey(machine), (KeyEntry{'q', 16}));
    EXPECT_EQ(TestForKey(machine), (KeyEntry{'q', 16}));
    EXPECT_EQ(ReadKey(machine), (KeyEntry{'q', 16}));
}

TEST_F(KeyboardTest, FlushEmptiesTheBuffer)
{
    TypeKey(machine, Key('a'));
    TypeKey(machine, Key('b'));
    FlushTypeAhead(machine);
    EXPECT_EQ(TestForKey(machine), std::nullopt);
    TypeKey(machine, Key('c'));
    EXPECT_EQ(ReadKey(machine), Key('c'));
}

TEST_F(KeyboardTest, CtrlBreakWithAHookSetsItsFlagAndQueuesTheBreakEntry)
{
    std::atomic<bool> flag{false};
    SetBreakHook(machine, &flag);
    PressCtrlBreak(machine);
    EXPECT_TRUE(flag.load());
    EXPECT_EQ(ReadKey(machine), (KeyEntry{0, 0}));
}

TEST_F(KeyboardTest, CtrlBreakWithoutAHookOnlyQueuesTheBreakEntry)
{
    std::atomic<bool> flag{false};
    SetBreakHook(machine, &flag);
    // A null hook detaches the flag, so the Ctrl-Break below has only the buffer to act on.
    SetBreakHook(machine, nullptr);
    PressCtrlBreak(machine);
    EXPECT_FALSE(flag.load());
    EXPECT_EQ(ReadKey(machine), (KeyEntry{0, 0}));
}

TEST_F(KeyboardTest, CtrlBreakIntoAFullBufferStillSetsTheFlag)
{
    std::atomic<bool> flag{false};
    SetBreakHook(machine, &flag);
    for (int i = 0; i < kTypeAheadCapacity; ++i)
        TypeKey(machine, Key('a' + i));
    // The break entry finds no room and is dropped as a typed key would be, so only the keys typed
    // before it come out below.
    PressCtrlBreak(machine);
    EXPECT_TRUE(flag.load());
    for (int i = 0; i < kTypeAheadCapacity; ++i)
        EXPECT_EQ(ReadKey(machine), Key('a' + i));
    EXPECT_EQ(TestForKey(machine), std::nullopt);
}

TEST_F(KeyboardTest, WaitIdleReturnsWithAKeyWaitingOrAfterAWhile)
{
    WaitIdle(machine);  // nothing typed: returns after its short wait
    TypeKey(machine, Key('a'));
    WaitIdle(machine);
    // The key is still there: WaitIdle returns because of it but does not take it.
    EXPECT_EQ(TestForKey(machine), Key('a'));
    EXPECT_FALSE(ProgramWaitsForKey(machine));
}

struct Observed {
    Machine* machine = nullptr;
    std::vector<KeyboardCall> calls;
};

void Record(void* context, KeyboardCall call)
{
    auto& observed = *static_cast<Observed*>(context);
    observed.calls.push_back(call);
    // No other thread types, so ReadKey can return only if the observer runs before the buffer is
    // looked at, and only if typing is allowed from inside the observer.
    if (call == KeyboardCall::Read)
        TypeKey(*observed.machine, {'r', 19});  // the key the program is about to read
}

TEST_F(KeyboardTest, TheObserverSeesEveryServiceFirst)
{
    Observed observed{&machine, {}};
    SetKeyboardObserver(machine, {&observed, &Record});
    EXPECT_EQ(TestForKey(machine), std::nullopt);
    EXPECT_EQ(ReadKey(machine), (KeyEntry{'r', 19}));
    WaitIdle(machine);
    // The key typed inside the observer adds no call of its own.
    EXPECT_EQ(observed.calls, (std::vector{KeyboardCall::Test, KeyboardCall::Read, KeyboardCall::Idle}));
}

TEST_F(KeyboardTest, TheProgramsEndIsRecorded)
{
    EXPECT_FALSE(ProgramHasEnded(machine));
    MarkProgramEnded(machine, 106);
    EXPECT_TRUE(ProgramHasEnded(machine));
    EXPECT_EQ(ProgramExitCode(machine), 106);
    WaitUntilProgramWaitsForKey(machine);  // an ended program waits for nothing
}

}  // namespace

// A front-end that records its keys learns where the program stood: how often it has tested for a key
// since it last took one (the blocks of a picture; counted when asked for), and the keys already waiting.
TEST_F(KeyboardTest, AnArrivalSaysWhereTheProgramStood)
{
    // Has to come before the tests that are to be counted.
    CountKeyTests(machine);
    KeyArrival first = TypeKey(machine, Key('a'));
    EXPECT_EQ(first.testsSinceRead, 0u);
    EXPECT_EQ(first.keysAhead, 0);
    EXPECT_FALSE(first.programWaited);
    ReadKey(machine);
    for (int i = 0; i < 5; ++i)
        TestForKey(machine);
    KeyArrival during = TypeKey(machine, Key('b'));
    EXPECT_EQ(during.testsSinceRead, 5u);
    EXPECT_EQ(during.keysAhead, 0);
    TestForKey(machine);
    KeyArrival behind = PressCtrlBreak(machine);
    EXPECT_TRUE(behind.queued);
    // Typing 'b' did not restart the count: five tests before it and one after make 6, and 'b' is
    // the one key ahead.
    EXPECT_EQ(behind.testsSinceRead, 6u);
    EXPECT_EQ(behind.keysAhead, 1);
    ReadKey(machine);
    // Reading 'b' put the count back to 0, although the break entry is still waiting.
    EXPECT_EQ(TypeKey(machine, Key('c')).testsSinceRead, 0u);
}

// Unasked, the tests go uncounted (each would cost a locked add), and they still find the keys.
TEST_F(KeyboardTest, TestsAreCountedOnlyWhenAskedFor)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(TestForKey(machine));
    EXPECT_EQ(TypeKey(machine, Key('a')).testsSinceRead, 0u);
    EXPECT_EQ(TestForKey(machine), Key('a'));
}
