/*
 * Checks that FinishProgram returns the exit code it is given and reports only a run-time error,
 * on standard output and not on the screen.
 */
#include "tests/runtime/runtime_fixture.h"

namespace {

struct ReportCase {
    ProgramEnd end;
    const char* report;
};

class RunTimeErrorReport : public PlatformTest, public testing::WithParamInterface<ReportCase> {};

TEST_P(RunTimeErrorReport, GoesToStandardOutputAndGivesTheExitCode)
{
    StartInTextMode();
    EXPECT_EQ(FinishProgram(runtime, GetParam().end), GetParam().end.exitCode);
    EXPECT_EQ(machine.standardOutput, GetParam().report);
    EXPECT_EQ(Row(0), "");
}

// Codes are padded to three decimal digits and both address halves to four hex digits. Without the
// error flag nothing is written, even for code 255.
INSTANTIATE_TEST_SUITE_P(
    Runtime, RunTimeErrorReport,
    testing::Values(ReportCase{{106, true, kAtReadNumberLine}, "Runtime error 106 at 0004:0001.\r\n"},
                    ReportCase{{205, true, {0x1A2B, 0xC3D4}}, "Runtime error 205 at 1A2B:C3D4.\r\n"},
                    ReportCase{{7, true, {0, 0xF}}, "Runtime error 007 at 0000:000F.\r\n"},
                    ReportCase{{255, false, {}}, ""}, ReportCase{{0, false, {}}, ""}));

}  // namespace
