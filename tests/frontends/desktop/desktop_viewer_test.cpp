#include "frontends/desktop/desktop_viewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "frontends/session/pace_choice.h"

namespace {

// A port without a window: it takes notes, and at each look at its events does the next step the test
// gave it once that step's moment has come, else sleeps until the time as a window with no events
// would.
struct Step {
    std::function<bool(DesktopViewer&)> ready;
    std::function<void(DesktopViewer&)> act;
};

struct ScriptedPort {
    DesktopViewer* viewer = nullptr;
    std::vector<Step> steps;
    size_t next = 0;
    int frames = 0;
    int fullScreens = 0;
    std::string title;
};

ScriptedPort& Scripted(void* context) { return *static_cast<ScriptedPort*>(context); }

uint64_t SteadyMs()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

bool HandleScriptedEvents(void* context, uint64_t deadline)
{
    ScriptedPort& port = Scripted(context);
    if (port.next < port.steps.size() && port.steps[port.next].ready(*port.viewer)) {
        port.steps[port.next++].act(*port.viewer);
        return true;
    }
    const uint64_t now = SteadyMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(deadline > now ? std::min<uint64_t>(deadline - now, 5) : 0));
    return false;
}

DesktopPort PortOf(ScriptedPort& port)
{
    return {&port,
            [](void* context, const Machine&, const Palette&, BlinkPhase) { ++Scripted(context).frames; },
            [](void*, uint64_t) {},
            [](void*, uint64_t) {},
            [](void*) { return SteadyMs(); },
            &HandleScriptedEvents,
            [](void* context, const std::string& title) { Scripted(context).title = title; },
            [](void* context) { ++Scripted(context).fullScreens; }};
}

WindowKey Typed(char character)
{
    return {.action = WindowKeyAction::Type, .key = {static_cast<uint8_t>(character), 0}};
}

void TypeLine(DesktopViewer& viewer, const std::string& line)
{
    for (char character : line)
        PressKey(viewer, Typed(character), false);
    PressKey(viewer, {.action = WindowKeyAction::Type, .key = PcKeyEntry(PcKey::Enter, {}).value()}, false);
}

bool Always(DesktopViewer&) { return true; }

// The first picture is drawn and the program waits for a key.
bool Drawn(DesktopViewer& shown)
{
    return InGraphicsMode(shown.session.machine) && ProgramWaitsForKey(shown.session.machine);
}

// A step: once ready, one of the window's own keys pressed.
Step PressingJob(WindowKeyJob job, bool (*ready)(DesktopViewer&) = &Always)
{
    return {ready, [job](DesktopViewer& shown) { PressKey(shown, {.job = job}, false); }};
}

void PressEscape(DesktopViewer& shown)
{
    PressKey(shown, {.action = WindowKeyAction::Type, .key = PcKeyEntry(PcKey::Escape, {}).value()}, false);
}

struct DesktopViewerTest : testing::Test {
    HostSettings settings{};
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    ScriptedPort port;
    DesktopViewer viewer{.settings = settings, .session = {.machine = *machine, .port = {}}};

    void SetUp() override
    {
        port.viewer = &viewer;
        viewer.port = PortOf(port);
        viewer.session.port = DesktopHostPort(viewer);
    }
};

// The life with an ending: a limit that is not a number ends the program with its message, which stays
// until a key; the window's own keys still act then, a modifier alone does nothing, any other key
// closes.
TEST_F(DesktopViewerTest, AnEndingStaysUntilAKeyThatIsNotTheWindowsOwn)
{
    const auto ending = [](DesktopViewer& shown) { return shown.ending; };
    port.steps = {
        {&Always, [](DesktopViewer& shown) { TypeLine(shown, "abc"); }},
        {ending, [](DesktopViewer& shown) { PressKey(shown, {.job = WindowKeyJob::NextPace}, false); }},
        {ending, [](DesktopViewer& shown) { PressKey(shown, {.modifierAlone = true}, false); }},
        {ending, [](DesktopViewer& shown) { PressKey(shown, Typed('x'), true); }},
        {ending, [](DesktopViewer& shown) { PressKey(shown, {.job = WindowKeyJob::FullScreen}, false); }},
        {ending, [](DesktopViewer& shown) { PressKey(shown, Typed('x'), false); }},
    };
    EXPECT_EQ(RunDesktopViewer(viewer), 106);
    EXPECT_EQ(port.next, port.steps.size());
    EXPECT_EQ(viewer.session.paceName, NextPaceName("fast"));
    EXPECT_EQ(port.title, PaceTitle(NextPaceName("fast"), kPaceKey));
    EXPECT_EQ(port.fullScreens, 1);
    EXPECT_GT(port.frames, 0);
    EXPECT_TRUE(viewer.closing);
}

// Escape ends without output: no ending to show. A screenshot and a movie of the picture, the movie
// still recording at the end written then.
TEST_F(DesktopViewerTest, TheMovieRecordingAtTheEndIsWritten)
{
    const std::filesystem::path folder = std::filesystem::path{testing::TempDir()} / "desktop_viewer_captures";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    viewer.captures.folder = folder.string();
    port.steps = {
        {&Always, [](DesktopViewer& shown) { TypeLine(shown, "1"); }},
        PressingJob(WindowKeyJob::Movie, &Drawn),
        PressingJob(WindowKeyJob::Screenshot),
        {&Always, &PressEscape},
    };
    EXPECT_EQ(RunDesktopViewer(viewer), 0);
    EXPECT_FALSE(viewer.ending);
    EXPECT_FALSE(viewer.captures.movie);
    EXPECT_EQ(port.title, PaceTitle("fast", kPaceKey));
    EXPECT_TRUE(std::filesystem::exists(folder / "mandel48-0001.gif"));
    EXPECT_TRUE(std::filesystem::exists(folder / "mandel48-0001.png"));
    std::filesystem::remove_all(folder);
}

// The title names the pace whatever is recorded: while a movie records, the pace and the movie; once
// it stops, the pace again (a step of the pace in between named too).
TEST_F(DesktopViewerTest, TheTitleNamesThePaceAndTheMovieBeingRecorded)
{
    const std::filesystem::path folder = std::filesystem::path{testing::TempDir()} / "desktop_viewer_title";
    std::filesystem::remove_all(folder);
    viewer.captures.folder = folder.string();
    const std::string movie = (folder / "mandel48-0001.gif").string();
    std::vector<std::string> titles;
    port.steps = {
        {&Always, [](DesktopViewer& shown) { TypeLine(shown, "1"); }},    PressingJob(WindowKeyJob::Movie, &Drawn),
        {&Always, [&](DesktopViewer&) { titles.push_back(port.title); }}, PressingJob(WindowKeyJob::NextPace),
        {&Always, [&](DesktopViewer&) { titles.push_back(port.title); }}, PressingJob(WindowKeyJob::Movie),
        {&Always, [&](DesktopViewer&) { titles.push_back(port.title); }}, {&Always, &PressEscape},
    };
    EXPECT_EQ(RunDesktopViewer(viewer), 0);
    const std::string pace = NextPaceName("fast");
    EXPECT_EQ(
        titles,
        (std::vector<std::string>{PaceTitle("fast", kPaceKey) + " - recording " + movie,
                                  PaceTitle(pace, kPaceKey) + " - recording " + movie, PaceTitle(pace, kPaceKey)}));
    std::filesystem::remove_all(folder);
}

// The captures' folder is UTF-8 whatever the host's code page, and one that is not there is made (as
// the headless runner's --shots is): a screenshot and a movie in folders named in Latin, Cyrillic and
// CJK letters, none of them there before.
class CapturesFolder : public DesktopViewerTest, public testing::WithParamInterface<const char*> {};

TEST_P(CapturesFolder, IsMadeAndTakesItsNameAsUtf8)
{
    const std::string base = testing::TempDir() + "desktop_viewer_" + GetParam();
    const std::string folder = base + "/" + GetParam() + "/" + GetParam();
    const auto path = [](const std::string& utf8) {
        return std::filesystem::path{std::u8string{utf8.begin(), utf8.end()}};
    };
    std::filesystem::remove_all(path(base));
    viewer.captures.folder = folder;
    port.steps = {
        {&Always, [](DesktopViewer& shown) { TypeLine(shown, "1"); }},
        PressingJob(WindowKeyJob::Screenshot, &Drawn),
        PressingJob(WindowKeyJob::Movie),
        PressingJob(WindowKeyJob::Movie),
        {&Always, &PressEscape},
    };
    EXPECT_EQ(RunDesktopViewer(viewer), 0);
    EXPECT_TRUE(std::filesystem::exists(path(folder + "/mandel48-0001.png")));
    EXPECT_TRUE(std::filesystem::exists(path(folder + "/mandel48-0001.gif")));
    std::filesystem::remove_all(path(base));
}

INSTANTIATE_TEST_SUITE_P(Names, CapturesFolder, testing::Values("Café", "Снимки", "画像"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string{"Name"} + std::to_string(param.index);
                         });

// One key press, while the program runs or after its end.
struct PressCase {
    const char* name;
    bool ending;
    WindowKey key;
    bool repeat;
    bool types;
    bool breaks;
    bool closes;
    int fullScreens;
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class PressTable : public DesktopViewerTest, public testing::WithParamInterface<PressCase> {};

TEST_P(PressTable, DoesWhatTheKeyIsFor)
{
    const PressCase& c = GetParam();
    viewer.ending = c.ending;
    PressKey(viewer, c.key, c.repeat);
    EXPECT_EQ(!TypeAheadEmpty(*machine), c.types);
    EXPECT_EQ(viewer.session.breakSentAt.has_value(), c.breaks);
    EXPECT_EQ(viewer.closing, c.closes);
    EXPECT_EQ(port.fullScreens, c.fullScreens);
}

constexpr WindowKey kCtrlBreak{.action = WindowKeyAction::CtrlBreak};
constexpr WindowKey kFullScreen{.job = WindowKeyJob::FullScreen};
constexpr WindowKey kModifier{.modifierAlone = true};

INSTANTIATE_TEST_SUITE_P(
    Keys, PressTable,
    // name, after the end, the key, an auto-repeat; then types, sends Ctrl-Break, closes, full screens
    // (the PC's Ctrl-Break leaves a key of its own in the buffer, as its firmware does)
    testing::Values(PressCase{"Types", false, Typed('a'), false, true, false, false, 0},
                    PressCase{"AutoRepeatTypesAgain", false, Typed('a'), true, true, false, false, 0},
                    PressCase{"CtrlBreak", false, kCtrlBreak, false, true, true, false, 0},
                    PressCase{"CtrlBreakOncePerPress", false, kCtrlBreak, true, false, false, false, 0},
                    PressCase{"FullScreen", false, kFullScreen, false, false, false, false, 1},
                    PressCase{"FullScreenOncePerPress", false, kFullScreen, true, false, false, false, 0},
                    PressCase{"FullScreenAfterTheEnd", true, kFullScreen, false, false, false, false, 1},
                    PressCase{"AKeyAfterTheEndCloses", true, Typed('a'), false, false, false, true, 0},
                    PressCase{"AKeyWithoutACodeAfterTheEndCloses", true, {}, false, false, false, true, 0},
                    PressCase{"CtrlBreakAfterTheEndCloses", true, kCtrlBreak, false, false, false, true, 0},
                    PressCase{"AModifierAloneAfterTheEndDoesNot", true, kModifier, false, false, false, false, 0},
                    PressCase{"AnAutoRepeatAfterTheEndDoesNot", true, Typed('a'), true, false, false, false, 0}),
    [](const testing::TestParamInfo<PressCase>& param) { return std::string{param.param.name}; });

TEST_F(DesktopViewerTest, F11StepsThePaceOncePerPress)
{
    PressKey(viewer, {.job = WindowKeyJob::NextPace}, false);
    PressKey(viewer, {.job = WindowKeyJob::NextPace}, true);
    EXPECT_EQ(viewer.session.paceName, NextPaceName("fast"));
    TestForKey(*machine);  // the change lands at the program's next keyboard service
    EXPECT_EQ(CurrentPace(*machine), PaceNamed(NextPaceName("fast")).value());
}

// The text input after a key press whose code took its character's place is not typed again; the next
// is.
TEST_F(DesktopViewerTest, TextAfterAKeyThatReplacedItIsNotTypedAgain)
{
    const std::vector<KeyEntry> text{{'a', 0}};
    PressKey(viewer, {.action = WindowKeyAction::Type, .key = {0, 30}, .replacesText = true}, false);
    TypeText(viewer, text);
    EXPECT_EQ(ReadKey(*machine), (KeyEntry{0, 30}));
    EXPECT_TRUE(TypeAheadEmpty(*machine));
    TypeText(viewer, text);
    EXPECT_FALSE(TypeAheadEmpty(*machine));
}

TEST_F(DesktopViewerTest, ClosingTheWindowIsCtrlBreakUntilTheEndThenCloses)
{
    AskToClose(viewer);
    EXPECT_TRUE(viewer.session.breakSentAt.has_value());
    EXPECT_FALSE(viewer.closing);
    viewer.ending = true;
    AskToClose(viewer);
    EXPECT_TRUE(viewer.closing);
}

}  // namespace
