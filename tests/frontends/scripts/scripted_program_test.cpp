// The whole program driven by key scripts that type keys while a picture is drawn ({after N}),
// observed on the display, on standard output and in the exit code.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "frontends/scripts/scripted_keyboard.h"
#include "tests/support/program_pictures.h"

namespace {

struct ProgramRun {
    int status = 0;
    std::vector<Frame> shots;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
};

ProgramRun RunKeys(std::string_view script)
{
    ParsedScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error);
    ProgramRun run;
    run.status = RunScripted(*run.machine, parsed.keys, {.threads = 4},
                             [&](const Machine& machine) { run.shots.push_back(VisibleBytes(machine)); });
    return run;
}

TEST(Program, PanKeysMoveThePictureAndHomeDrawsOverIt)
{
    ProgramRun run = RunKeys("100{Enter}666{Home}{after 1}x");
    ASSERT_EQ(run.shots.size(), 6u);
    EXPECT_EQ(run.shots[3], CompletePicture(PannedView(150, 0), 100));
    EXPECT_EQ(run.shots[5], run.shots[0]);

    // After one block of the reset view the rest still shows the shifted picture, and so do the odd
    // rows of that first pair-drawn block.
    const Frame& shifted = run.shots[3];
    const Frame& stopped = run.shots[4];
    auto c1 = static_cast<uint8_t>(EscapeCount(ViewState{}, 100, -160, -100));
    auto c2 = static_cast<uint8_t>(EscapeCount(ViewState{}, 100, -159, -100));
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            int at = row * kScreenWidth + column;
            bool painted = row < 50 && column < 50 && row % 2 == 0;
            uint8_t expected = !painted ? shifted[at] : column % 2 == 0 ? c2 : c1;
            ASSERT_EQ(stopped[at], expected) << "column " << column << " row " << row;
        }
    }
}

TEST(Program, PlusDuringThePassOf12ClearsAndZoomsIn)
{
    // 28 blocks of 50 and 104 of 25 come before the pass of 12.
    ProgramRun run = RunKeys("100{Enter}{after 200}+");
    ASSERT_EQ(run.shots.size(), 2u);
    ViewState zoomed;
    ZoomIn(zoomed);
    EXPECT_EQ(run.shots[1], CompletePicture(zoomed, 100));
    EXPECT_EQ(run.shots[0], PictureStoppedAfter(200, ViewState{}, 100));
}

TEST(Program, EscapeWhileDrawingEndsInTextMode)
{
    ProgramRun run = RunKeys("100{Enter}{after 10}{Esc}");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.shots.size(), 1u);
    EXPECT_EQ(GetVideoMode(*run.machine), kTextMode);
    EXPECT_EQ(run.machine->standardOutput, "");
}

TEST(Program, CtrlBreakDuringAPictureEndsIn255AndWritesCaretC)
{
    ProgramRun run = RunKeys("100{Enter}{after 5}{Ctrl-Break}");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(GetVideoMode(*run.machine), kGraphicsMode);
    EXPECT_EQ(run.machine->standardOutput, "");
    ASSERT_EQ(run.shots.size(), 1u);
    // "^C" lands on the top-left corner of the picture and nowhere else.
    Frame final = VisibleBytes(*run.machine);
    bool cornerChanged = false;
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            int at = row * kScreenWidth + column;
            if (row < 8 && column < 16)
                cornerChanged |= final[at] != run.shots[0][at];
            else
                ASSERT_EQ(final[at], run.shots[0][at]) << "column " << column << " row " << row;
        }
    }
    EXPECT_TRUE(cornerChanged);
}

TEST(Program, TooLargeAValueEndsWithRunTimeError205InGraphicsMode)
{
    std::string script = "1{Enter}";
    for (int i = 0; i < 126; ++i)
        script += "{after 0}-";
    ProgramRun run = RunKeys(script);
    EXPECT_EQ(run.status, 205);
    EXPECT_EQ(run.machine->standardOutput, "Runtime error 205 at 0001:0001.\r\n");
    EXPECT_EQ(GetVideoMode(*run.machine), kGraphicsMode);
}

}  // namespace
