// The whole program, its keys typed each when it waits for one, observed on the display, on standard
// output and in the exit code. (Keys that come while a picture is drawn are the scripted keyboard's:
// tests/frontends/scripts/.)

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "tests/support/program_pictures.h"
#include "tests/support/typed_keys.h"

namespace {

struct ProgramRun {
    std::optional<int> status;  // nothing when the program waited for a key after the last one
    std::vector<Frame> shots;   // the screen each time the program waited for a key in graphics mode
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
};

struct ShotKeyboard {
    TypedKeyboard keys;
    std::vector<Frame>& shots;
};

ProgramRun RunKeys(const std::vector<TypedKey>& keys,
                   const std::map<std::string, std::string, std::less<>>& environment = {},
                   const ProgramSettings& settings = {.threads = 4})
{
    ProgramRun run;
    run.machine->environment = environment;
    ShotKeyboard keyboard{{*run.machine, keys}, run.shots};
    SetKeyboardObserver(*run.machine, {&keyboard, [](void* context, KeyboardCall call) {
                                           auto& self = *static_cast<ShotKeyboard*>(context);
                                           Machine& machine = self.keys.machine;
                                           if (call != KeyboardCall::Test && TypeAheadEmpty(machine) &&
                                               GetVideoMode(machine) == kGraphicsMode)
                                               self.shots.push_back(VisibleBytes(machine));
                                           TypeWhenWaited(&self.keys, call);
                                       }});
    try {
        run.status = RunProgram(*run.machine, settings);
    } catch (const KeysUsedUp&) {
        SetBreakHook(*run.machine, nullptr);  // the program's flag is gone with it
    }
    SetKeyboardObserver(*run.machine, {});
    return run;
}

const std::vector<TypedKey> kPressEnter{{kEnter}};

TEST(Program, DrawsTheFirstViewAfterTheLimitAndWaits)
{
    ProgramRun run = RunKeys(Typed("100") + kPressEnter);
    EXPECT_FALSE(run.status);
    ASSERT_EQ(run.shots.size(), 1u);
    EXPECT_EQ(run.shots[0], CompletePicture(ViewState{}, 100));
    EXPECT_EQ(GetVideoMode(*run.machine), kGraphicsMode);
    EXPECT_EQ(TextRow(*run.machine, 0), "Broj iteracija: 100");
}

TEST(Program, ALimitOf300ColoursTheSetWith45)
{
    ProgramRun run = RunKeys(Typed("300") + kPressEnter);
    ASSERT_EQ(run.shots.size(), 1u);
    EXPECT_EQ(run.shots[0][100 * 320 + 160], 45);  // c = 0
    EXPECT_EQ(run.shots[0][100 * 320 + 150], 45);  // c = -0.2
}

TEST(Program, OtherKeysDrawTheSamePictureAgain)
{
    const std::vector<TypedKey> f1AndUp{{{kNoCharacter, 59}}, {{kNoCharacter, 72}}};  // the PC's scan codes
    ProgramRun run = RunKeys(Typed("100") + kPressEnter + Typed("x") + f1AndUp);
    ASSERT_EQ(run.shots.size(), 4u);
    for (const Frame& shot : run.shots)
        EXPECT_EQ(shot, run.shots[0]);
}

// The limit's value, not its text: $FF is 255; a zoom and a pan, then Home.
TEST(Program, TellsEachPictureItsViewAndItsLimit)
{
    std::vector<std::pair<int, int>> told;  // zooms, limit
    ProgramRun run = RunKeys(Typed("$FF") + kPressEnter + Typed("+6") + std::vector<TypedKey>{{kHome}}, {},
                             {.threads = 4, .pictureView = [&](const ViewState& view, int16_t iterationLimit) {
                                  told.emplace_back(ZoomCount(view), iterationLimit);
                              }});
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{0, 255}, {1, 255}, {1, 255}, {0, 255}}));
}

TEST(Program, TextThatIsNotANumberEndsWithRunTimeError106InTextMode)
{
    ProgramRun run = RunKeys(Typed("abc") + kPressEnter);
    EXPECT_EQ(run.status, 106);
    EXPECT_EQ(run.machine->standardOutput, "Runtime error 106 at 0004:0001.\r\n");
    EXPECT_EQ(GetVideoMode(*run.machine), kTextMode);
    EXPECT_TRUE(run.shots.empty());
}

TEST(Program, ALimitBelowOneIsRefusedAndAskedForAgain)
{
    ProgramRun run = RunKeys(Typed("0") + kPressEnter + Typed("-5") + kPressEnter);
    EXPECT_FALSE(run.status);
    EXPECT_EQ(GetVideoMode(*run.machine), kTextMode);
    EXPECT_EQ(TextRow(*run.machine, 0), "Broj iteracija: 0");
    EXPECT_EQ(TextRow(*run.machine, 1), "Broj iteracija mora biti najmanje 1.");
    EXPECT_EQ(TextRow(*run.machine, 2), "Broj iteracija: -5");
    EXPECT_EQ(TextRow(*run.machine, 3), "Broj iteracija mora biti najmanje 1.");
    EXPECT_EQ(TextRow(*run.machine, 4), "Broj iteracija:");
}

TEST(Program, WithoutACoprocessorItEndsBeforeThePrompt)
{
    ProgramRun run = RunKeys(Typed("100") + kPressEnter, {{"87", "N"}});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.machine->standardOutput, "Numeric co-processor required\r\n");
    EXPECT_EQ(TextRow(*run.machine, 0), "");
}

}  // namespace
