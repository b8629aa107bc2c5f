/*
 * Checks what StartUp leaves behind, in the order it works. It first decides whether there is a
 * coprocessor, and without one ends the program with 255 before it touches the display. Then it
 * keeps a text mode or switches to one, takes the console's attribute from the cell under the
 * cursor and its rows from the display. It also installs the hook through which Ctrl-Break sets
 * the flag.
 */
#include "tests/runtime/runtime_fixture.h"

namespace {

constexpr char kNoUnit[] = "Numeric co-processor required\r\n";

// Where the variable is set, probed is the opposite of present, which proves that the variable
// overrides the probe. A value starting with Y or y means present; any other tested value, even an
// empty one, means absent.
struct CoprocessorCase {
    const char* name;
    std::optional<std::string> variable;  // the value of "87"
    bool probed;                          // what probing would find
    bool present;
};

void PrintTo(const CoprocessorCase& c, std::ostream* out) { *out << c.name; }

class Coprocessor : public PlatformTest, public testing::WithParamInterface<CoprocessorCase> {};

TEST_P(Coprocessor, WithoutAUnitTheProgramEndsBeforeTheConsole)
{
    // Sets the variable only when the case has one: absent leads to the probe, whereas empty
    // counts as a refusal.
    if (GetParam().variable)
        machine.environment["87"] = *GetParam().variable;
    machine.hasCoprocessor = GetParam().probed;
    // The mode afterwards tells how far StartUp came: text if it reached the console, still
    // graphics if it ended before.
    SetVideoMode(machine, kGraphicsMode);
    std::optional<int> exitCode = ExitCodeOf([&] { StartUp(runtime); });
    if (GetParam().present) {
        EXPECT_EQ(exitCode, std::nullopt);
        EXPECT_EQ(machine.standardOutput, "");
        EXPECT_EQ(GetVideoMode(machine), kTextMode);
    } else {
        EXPECT_EQ(exitCode, 255);
        EXPECT_EQ(machine.standardOutput, kNoUnit);
        EXPECT_EQ(GetVideoMode(machine), kGraphicsMode);
    }
}

INSTANTIATE_TEST_SUITE_P(Runtime, Coprocessor,
                         testing::Values(CoprocessorCase{"Y", "Y", false, true}, CoprocessorCase{"y", "y", false, true},
                                         CoprocessorCase{"yes", "yes", false, true},
                                         CoprocessorCase{"N", "N", true, false},
                                         CoprocessorCase{"Empty", "", true, false},
                                         CoprocessorCase{"Other", "1", true, false},
                                         CoprocessorCase{"AbsentWithUnit", {}, true, true},
                                         CoprocessorCase{"AbsentWithoutUnit", {}, false, false}),
                         CaseName<CoprocessorCase>);

TEST_F(PlatformTest, TheAttributeUnderTheCursorLosesItsBlinkBit)
{
    SetCursorPosition(machine, {2, 7});
    WriteTextCell(machine, 2, 7, {'a', 0x9E});
    StartUp(runtime);
    // The top bit is dropped: 0x9E & 0x7F = 0x1E.
    EXPECT_EQ(runtime.console.attribute, 0x1E);
    WritePrompt(runtime, "b");
    EXPECT_EQ(ReadTextCell(machine, 2, 7), (TextCell{'b', 0x1E}));
}

TEST_F(PlatformTest, ATextModeIsKeptWithItsScreen)
{
    // These five modes count as text; the surviving 'k' shows that the screen was not cleared.
    for (uint8_t mode : {0, 1, 2, 3, 7}) {
        machine.videoMode = mode;
        WriteTextCell(machine, 0, 0, {'k', 0x07});
        StartUp(runtime);
        EXPECT_EQ(GetVideoMode(machine), mode);
        EXPECT_EQ(ReadTextCell(machine, 0, 0).character, 'k');
    }
}

TEST_F(PlatformTest, AnyOtherModeIsSwitchedToColourText)
{
    SetVideoMode(machine, kGraphicsMode);
    // The 0x4F must not reach the console: the switch blanks the cell to 0x07 before the attribute
    // is read.
    WriteTextCell(machine, 0, 0, {'k', 0x4F});
    StartUp(runtime);
    EXPECT_EQ(GetVideoMode(machine), kTextMode);
    EXPECT_EQ(ReadTextCell(machine, 0, 0), (TextCell{' ', 0x07}));
    EXPECT_EQ(runtime.console.attribute, 0x07);
}

TEST_F(PlatformTest, TheWindowHasTheRowsTheDisplayReports)
{
    // A report of 0 rows means 25, and larger reports are cut to 25. Each StartUp works the rows
    // out afresh, so one runtime serves all three.
    machine.reportedTextRows = 0;
    StartUp(runtime);
    EXPECT_EQ(runtime.console.rows, 25);
    machine.reportedTextRows = 12;
    StartUp(runtime);
    EXPECT_EQ(runtime.console.rows, 12);
    machine.reportedTextRows = 50;  // more than the text memory holds
    StartUp(runtime);
    EXPECT_EQ(runtime.console.rows, 25);
}

TEST_F(PlatformTest, StartUpInstallsTheBreakHook)
{
    StartInTextMode();
    PressCtrlBreak(machine);
    EXPECT_TRUE(runtime.breakFlag.load());
}

}  // namespace
