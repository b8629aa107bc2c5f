// The whole program, driven by key scripts as a user would type them, observed on the display, on
// standard output and in the exit code.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/escape_count.h"
#include "core/view.h"
#include "frontends/captures/movie.h"
#include "frontends/scripts/scripted_keyboard.h"
#include "picture/blocks.h"
#include "tests/support/gif_frames.h"

namespace {

using Frame = std::vector<uint8_t>;  // the 64,000 visible bytes

// Copies the frame byte by byte with relaxed loads, which put no order between the bytes. The copy
// is therefore one coherent picture only while nothing is drawing into the machine.
Frame VisibleBytes(const Machine& machine)
{
    Frame frame(kVisibleFrameBytes);
    for (int i = 0; i < kVisibleFrameBytes; ++i)
        frame[i] = machine.graphics.bytes[i].load(std::memory_order_relaxed);
    return frame;
}

// Keeps the machine alive after the run, so a test can still read its video mode, text cells,
// standard output and final frame. There is one shot for each picture that ended, whether complete
// or stopped by a key.
struct ProgramRun {
    int status = 0;
    std::vector<Frame> shots;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
};

// The environment is set before the program starts, because the coprocessor check happens ahead of
// the prompt. A script that fails to parse is reported but still run, since an EXPECT does not
// leave the function.
ProgramRun RunKeys(std::string_view script, const std::map<std::string, std::string, std::less<>>& environment = {})
{
    ParsedScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error);
    ProgramRun run;
    run.machine->environment = environment;
    // The shot is a copy because the machine goes on to draw the next picture into the same bytes.
    run.status = RunScripted(*run.machine, parsed.keys, {.threads = 4},
                             [&](const Machine& machine) { run.shots.push_back(VisibleBytes(machine)); });
    return run;
}

// Computes the picture one pixel at a time, without blocks or threads, as a reference for the real
// drawing. Column 160, row 100 is offset (0, 0), and the cast keeps only the low eight bits of a
// count.
Frame CompletePicture(const ViewState& view, int16_t limit)
{
    Frame frame(kVisibleFrameBytes);
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            frame[row * kScreenWidth + column] = static_cast<uint8_t>(
                EscapeCount(view, limit, static_cast<int16_t>(column - 160), static_cast<int16_t>(row - 100)));
        }
    }
    return frame;
}

// What a picture drawn on a black frame shows when a key stops it after the given number of blocks.
Frame PictureStoppedAfter(int blocks, const ViewState& view, int16_t limit)
{
    auto machine = std::make_unique<Machine>();
    int polls = 0;
    // The stop question comes before a block, so the counter has to exceed the number wanted. With
    // blocks = 1, the first poll gives 1 > 1 and lets one block through, and the second gives 2 >
    // 1 and stops.
    RenderBlocks(
        machine->graphics, [&](int16_t x, int16_t y) { return EscapeCount(view, limit, x, y); },
        [&] { return ++polls > blocks; });
    return VisibleBytes(*machine);
}

ViewState PannedView(int32_t dx, int32_t dy)
{
    ViewState view;
    PanBy(view, dx, dy);
    return view;
}

// Only trailing spaces are cut. On a blank row find_last_not_of returns npos, adding one wraps it
// to 0, and the result is an empty string.
std::string TextRow(const Machine& machine, int row)
{
    std::string text;
    for (int column = 0; column < kTextColumns; ++column)
        text += static_cast<char>(ReadTextCell(machine, row, column).character);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The script runs dry while the program waits for a key, hence kScriptUsedUp instead of an exit
// code of its own. The prompt can still be read from the text cells although the display is in
// graphics mode by then.
TEST(Program, DrawsTheFirstViewAfterTheLimitAndWaits)
{
    ProgramRun run = RunKeys("100{Enter}");
    EXPECT_EQ(run.status, kScriptUsedUp);
    ASSERT_EQ(run.shots.size(), 1u);
    EXPECT_EQ(run.shots[0], CompletePicture(ViewState{}, 100));
    EXPECT_EQ(GetVideoMode(*run.machine), kGraphicsMode);
    EXPECT_EQ(TextRow(*run.machine, 0), "Broj iteracija: 100");
}

// A pixel holds one byte, so counts above 255 wrap: 45 is 301 - 256, where 301 is one more than
// the limit.
TEST(Program, ALimitOf300ColoursTheSetWith45)
{
    ProgramRun run = RunKeys("300{Enter}");
    ASSERT_EQ(run.shots.size(), 1u);
    EXPECT_EQ(run.shots[0][100 * 320 + 160], 45);  // c = 0
    EXPECT_EQ(run.shots[0][100 * 320 + 150], 45);  // c = -0.2
}

TEST(Program, PanKeysMoveThePictureAndHomeDrawsOverIt)
{
    // Six pictures end here: the first view, three pans, the Home picture that x stops after one
    // block, and the one drawn again after x.
    ProgramRun run = RunKeys("100{Enter}666{Home}{after 1}x");
    ASSERT_EQ(run.shots.size(), 6u);
    // Three presses of 6 add up to 150, so one press pans by 50.
    EXPECT_EQ(run.shots[3], CompletePicture(PannedView(150, 0), 100));
    EXPECT_EQ(run.shots[5], run.shots[0]);

    // After one block of the reset view the rest still shows the shifted picture, and so do the odd
    // rows of that first pair-drawn block.
    const Frame& shifted = run.shots[3];
    const Frame& stopped = run.shots[4];
    // The counts of the first two pixels of row 0, at columns 0 and 1, are the two colours the
    // whole first block is painted with.
    auto c1 = static_cast<uint8_t>(EscapeCount(ViewState{}, 100, -160, -100));
    auto c2 = static_cast<uint8_t>(EscapeCount(ViewState{}, 100, -159, -100));
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            int at = row * kScreenWidth + column;
            // Only even rows of the 50 by 50 block are written. Within them the pair is swapped:
            // column 0 gets c2, the count of column 1, and column 1 gets c1. Row 1 keeps the
            // shifted picture.
            bool painted = row < 50 && column < 50 && row % 2 == 0;
            uint8_t expected = !painted ? shifted[at] : column % 2 == 0 ? c2 : c1;
            ASSERT_EQ(stopped[at], expected) << "column " << column << " row " << row;
        }
    }
}

TEST(Program, OtherKeysDrawTheSamePictureAgain)
{
    ProgramRun run = RunKeys("100{Enter}x{F1}{Up}");
    // One picture after the limit and one more for each of the three keys.
    ASSERT_EQ(run.shots.size(), 4u);
    for (const Frame& shot : run.shots)
        EXPECT_EQ(shot, run.shots[0]);
}

TEST(Program, PlusDuringThePassOf12ClearsAndZoomsIn)
{
    // 28 blocks of 50 and 104 of 25 come before the pass of 12.
    ProgramRun run = RunKeys("100{Enter}{after 200}+");
    ASSERT_EQ(run.shots.size(), 2u);
    ViewState zoomed;
    ZoomIn(zoomed);
    EXPECT_EQ(run.shots[1], CompletePicture(zoomed, 100));
    // 28 + 104 = 132 blocks are done before the pass of 12, so the key arrives 68 blocks into it.
    // The reference starts from a fresh machine, so a match also shows that nothing else was on
    // the frame.
    EXPECT_EQ(run.shots[0], PictureStoppedAfter(200, ViewState{}, 100));
}

TEST(Program, EscapeWhileDrawingEndsInTextMode)
{
    ProgramRun run = RunKeys("100{Enter}{after 10}{Esc}");
    EXPECT_EQ(run.status, 0);
    // A picture that a key stops still reports its end, so there is a shot even though the program
    // then leaves graphics mode.
    EXPECT_EQ(run.shots.size(), 1u);
    EXPECT_EQ(GetVideoMode(*run.machine), kTextMode);
    EXPECT_EQ(run.machine->standardOutput, "");
}

// Unlike Esc, Ctrl-Break leaves the display in graphics mode. The caret text is painted into the
// frame, which is why standard output stays empty and the final bytes have to be compared with the
// shot taken when the picture stopped.
TEST(Program, CtrlBreakDuringAPictureEndsIn255AndWritesCaretC)
{
    ProgramRun run = RunKeys("100{Enter}{after 5}{Ctrl-Break}");
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(GetVideoMode(*run.machine), kGraphicsMode);
    EXPECT_EQ(run.machine->standardOutput, "");
    ASSERT_EQ(run.shots.size(), 1u);
    // "^C" lands on the top-left corner of the picture and nowhere else.
    Frame final = VisibleBytes(*run.machine);
    // One differing byte is enough, since pixels of the corner may already have had the colour
    // that the text gives them.
    bool cornerChanged = false;
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int column = 0; column < kScreenWidth; ++column) {
            int at = row * kScreenWidth + column;
            // Two characters of 8 by 8 pixels cover rows 0 to 7 and columns 0 to 15.
            if (row < 8 && column < 16)
                cornerChanged |= final[at] != run.shots[0][at];
            else
                ASSERT_EQ(final[at], run.shots[0][at]) << "column " << column << " row " << row;
        }
    }
    EXPECT_TRUE(cornerChanged);
}

// The message goes to standard output while the display stays in graphics mode, because the error
// strikes during the drawing part of the session.
TEST(Program, TooLargeAValueEndsWithRunTimeError205InGraphicsMode)
{
    std::string script = "1{Enter}";
    // With {after 0} a key arrives before the first block of its picture, so 126 presses reach the
    // failing value without drawing 126 pictures.
    for (int i = 0; i < 126; ++i)
        script += "{after 0}-";
    ProgramRun run = RunKeys(script);
    EXPECT_EQ(run.status, 205);
    EXPECT_EQ(run.machine->standardOutput, "Runtime error 205 at 0001:0001.\r\n");
    EXPECT_EQ(GetVideoMode(*run.machine), kGraphicsMode);
}

// The limit is read before the switch to graphics, so a failure there leaves text mode on and no
// picture behind.
TEST(Program, TextThatIsNotANumberEndsWithRunTimeError106InTextMode)
{
    ProgramRun run = RunKeys("abc{Enter}");
    EXPECT_EQ(run.status, 106);
    EXPECT_EQ(run.machine->standardOutput, "Runtime error 106 at 0004:0001.\r\n");
    EXPECT_EQ(GetVideoMode(*run.machine), kTextMode);
    EXPECT_TRUE(run.shots.empty());
}

// A refused limit takes two rows, the prompt with its answer and the message, so the third prompt
// stands on row 4. The keys run out there. TextRow cuts the blank after its colon.
TEST(Program, ALimitBelowOneIsRefusedAndAskedForAgain)
{
    ProgramRun run = RunKeys("0{Enter}-5{Enter}");
    EXPECT_EQ(run.status, kScriptUsedUp);
    EXPECT_EQ(GetVideoMode(*run.machine), kTextMode);
    EXPECT_EQ(TextRow(*run.machine, 0), "Broj iteracija: 0");
    EXPECT_EQ(TextRow(*run.machine, 1), "Broj iteracija mora biti najmanje 1.");
    EXPECT_EQ(TextRow(*run.machine, 2), "Broj iteracija: -5");
    EXPECT_EQ(TextRow(*run.machine, 3), "Broj iteracija mora biti najmanje 1.");
    EXPECT_EQ(TextRow(*run.machine, 4), "Broj iteracija:");
}

TEST(Program, WithoutACoprocessorItEndsBeforeThePrompt)
{
    // The variable 87 set to N makes the program behave as on a PC without the coprocessor, so the
    // keys of the script are never asked for.
    ProgramRun run = RunKeys("100{Enter}", {{"87", "N"}});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.machine->standardOutput, "Numeric co-processor required\r\n");
    EXPECT_EQ(TextRow(*run.machine, 0), "");
}

// The movie of a session, and what its window showed at each of the movie's moments, taken
// independently: before each picture, after each pass, and where the picture ended.
struct FilmedRun {
    DecodedGif movie;
    std::vector<Frame> windows;
};

FilmedRun Film(std::string_view script)
{
    ParsedScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error);
    FilmedRun run;
    PassMovie movie;
    auto machine = std::make_unique<Machine>();
    // One function serves both callbacks, the end of a picture and the end of a pass. A finished
    // picture can therefore report the same window twice in a row, and text mode windows can come
    // by too; the condition below drops both from the expected list.
    auto film = [&](const Machine& shown) {
        AddPassFrame(movie, shown);
        Frame window = VisibleBytes(shown);
        if (InGraphicsMode(shown) && (run.windows.empty() || run.windows.back() != window))
            run.windows.push_back(std::move(window));
    };
    RunScripted(*machine, parsed.keys, {.threads = 4}, film, film);
    auto bytes = FinishPassMovie(movie);
    EXPECT_TRUE(bytes);
    std::string error;
    // A missing movie becomes an empty vector here, so the failure shows as failed expectations
    // instead of reading an empty optional. ASSERT macros cannot be used in a function that
    // returns a value.
    auto decoded = DecodeGif(bytes.value_or(std::vector<uint8_t>{}), error);
    EXPECT_TRUE(decoded) << error;
    run.movie = decoded.value_or(DecodedGif{});
    return run;
}

TEST(Movie, FramesAreTheWindowAtEachPassOfEachPicture)
{
    struct Session {
        const char* keys;
        size_t frames;  // each picture: the frame before its first block, one per pass
    };
    // A full picture gives seven frames: the window before its first block and one for each of six
    // passes.
    const Session sessions[] = {
        {"100{Enter}", 7},
        {"300{Enter}", 7},
        {"100{Enter}+", 14},
        {"100{Enter}{after 700}6", 4 + 7},  // stopped in the pass of 12 by a pan
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.keys);
        FilmedRun run = Film(session.keys);
        // Both counts are asserted first because the loop indexes both lists up to that number.
        ASSERT_EQ(run.movie.screens.size(), session.frames);
        ASSERT_EQ(run.windows.size(), session.frames);
        for (size_t frame = 0; frame < session.frames; ++frame) {
            EXPECT_EQ(run.movie.screens[frame].indices, run.windows[frame]) << "frame " << frame;
            // The last frame is held for its own length. GIF delays are in hundredths of a second,
            // hence the division of milliseconds by 10.
            const uint64_t lasts = frame + 1 < session.frames ? kPassFrameMs : kLastFrameMs;
            EXPECT_EQ(run.movie.screens[frame].delayCs, static_cast<int>(lasts / 10)) << "frame " << frame;
        }
    }
}

TEST(Movie, TheFirstViewsFramesAreThePicturesStoppedAtTheEndsOfItsPasses)
{
    FilmedRun run = Film("100{Enter}");
    // These are the numbers of the polls at which frames fall. A poll comes before its block, so
    // poll 29 has 28 blocks behind it, which is the end of the pass of 50.
    const auto polls = PassEndPolls();
    ASSERT_EQ(run.movie.screens.size(), polls.size() + 1);
    for (size_t pass = 0; pass < polls.size(); ++pass) {
        EXPECT_EQ(run.movie.screens[pass].indices,
                  PictureStoppedAfter(static_cast<int>(polls[pass] - 1), ViewState{}, 100))
            << "after " << polls[pass] - 1 << " blocks";
    }
    // The last screen has no entry in the poll list and is compared with the complete picture
    // instead.
    EXPECT_EQ(run.movie.screens.back().indices, CompletePicture(ViewState{}, 100));
}

// A session at a period pace filmed as mandel48-headless films it, with its timeline.
struct PacedRun {
    DecodedGif movie;
    std::vector<PictureTime> timeline;
    Frame stopped;  // the window where a key stopped a picture, if one did
};

PacedRun FilmAtPace(std::string_view script, std::string_view pace)
{
    ParsedScript parsed = ParseKeyScript(script);
    EXPECT_FALSE(parsed.error);
    PacedRun run;
    auto machine = std::make_unique<Machine>();
    // The pace is set before the movie starts and before any key is typed, so the whole session
    // runs at it. An unknown pace name throws from value().
    SetPace(*machine, PaceNamed(pace).value());
    SessionMovie movie = StartSessionMovie(*machine, kMovieIntervalMs);
    RunScripted(
        *machine, parsed.keys, {.threads = 4},
        [&](const Machine& shown) {
            FilmPictureEnd(movie, shown);
            // Keeps the end of the first picture only. In a stopped session the key that stops it
            // also starts another picture, whose end must not replace the window wanted.
            if (run.stopped.empty())
                run.stopped = VisibleBytes(shown);
        },
        [&](const Machine& shown) { FilmPass(movie, shown); }, &run.timeline,
        [&](const Machine& shown) { FilmPoll(movie, shown); });
    std::optional<std::string> failure;
    auto bytes = FinishSessionMovie(movie, failure);
    EXPECT_TRUE(bytes) << failure.value_or("");
    std::string error;
    auto decoded = DecodeGif(bytes.value_or(std::vector<uint8_t>{}), error);
    EXPECT_TRUE(decoded) << error;
    run.movie = decoded.value_or(DecodedGif{});
    return run;
}

// Cuts picoseconds to whole milliseconds, then rounds those to the nearest hundredth: 14 ms gives
// 1 and 15 ms gives 2.
uint64_t Centiseconds(int64_t picoseconds) { return (static_cast<uint64_t>(picoseconds / 1'000'000'000) + 5) / 10; }

// At a period pace the movie runs on the machine's clock: from the picture's start to its end, a frame
// every 100 ms (one that shows nothing new lengthens the one before), each the window a key typed at
// that moment ({at T}) would have stopped the picture at.
TEST(Movie, AtAPeriodPaceFramesAreTheWindowsOnTheTimeline)
{
    const PacedRun run = FilmAtPace("100{Enter}", "486");
    ASSERT_EQ(run.timeline.size(), 1u);
    const PictureTime& picture = run.timeline[0];
    const auto& screens = run.movie.screens;
    ASSERT_GT(screens.size(), 10u);
    EXPECT_EQ(screens.back().indices, CompletePicture(ViewState{}, 100));
    EXPECT_EQ(screens.back().delayCs, static_cast<int>(kLastFrameMs / 10));
    // Where each frame begins, in hundredths from the picture's start.
    std::vector<uint64_t> begins{0};
    // The last delay is left out, since it is the fixed hold after the picture's end and not time
    // on the machine's clock.
    for (size_t frame = 0; frame + 1 < screens.size(); ++frame)
        begins.push_back(begins.back() + static_cast<uint64_t>(screens[frame].delayCs));
    // Both ends are rounded before subtracting. From 14 ms to 26 ms this gives 3 - 1 = 2, where
    // rounding the 12 ms difference would give 1.
    EXPECT_EQ(begins.back(), Centiseconds(picture.endPicoseconds) - Centiseconds(picture.startPicoseconds));

    const uint64_t startMs = static_cast<uint64_t>(picture.startPicoseconds / 1'000'000'000);
    const uint64_t endMs = static_cast<uint64_t>(picture.endPicoseconds / 1'000'000'000);
    // Moments near the start, in the middle and near the end. The margins of 150 and 250 keep them
    // inside the picture after rounding down to a multiple of 100: a start at 1230 ms gives 1380,
    // then 1300.
    for (uint64_t moment : {startMs + 150, (startMs + endMs) / 2, endMs - 250}) {
        const uint64_t boundary = moment / kMovieIntervalMs * kMovieIntervalMs;
        SCOPED_TRACE("at " + std::to_string(boundary) + " ms");
        const PacedRun stopped = FilmAtPace("100{Enter}{at " + std::to_string(boundary) + "}x", "486");
        const uint64_t at = (boundary + 5) / 10 - Centiseconds(picture.startPicoseconds);
        // Finds the last frame that begins at or before the moment. With begins 0, 7, 17 and a
        // moment of 7, upper_bound points at 17 and one step back is frame 1. The leading 0
        // guarantees there is a frame to step back to.
        const size_t frame =
            static_cast<size_t>(std::upper_bound(begins.begin(), begins.end(), at) - begins.begin()) - 1;
        EXPECT_EQ(screens[frame].indices, stopped.stopped) << "frame " << frame;
    }
}

}  // namespace
