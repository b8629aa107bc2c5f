// The page's C++: one emulated PC at a time, its program run by web_program, the host session around
// it, and the few calls the page's script makes. The script draws what web_frame leaves in the screen
// buffer, types the keys web_map_key names, and types a link's key script: a first link's one key each
// time the program waits for one, a link in the machine's time as the headless runner does, on the
// machine's clock without waiting for the wall clock. The session calls back into the page to beep and
// to set its title.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/key_commands.h"
#include "app/limit.h"
#include "core/view.h"
#include "frontends/captures/movie.h"
#include "frontends/captures/png_file.h"
#include "frontends/pc/monitor.h"
#include "frontends/pc/screen_shape.h"
#include "frontends/scripts/key_record.h"
#include "frontends/scripts/key_script.h"
#include "frontends/scripts/picture_watch.h"
#include "frontends/scripts/scripted_keyboard.h"
#include "frontends/session/host_session.h"
#include "frontends/session/window_keys.h"
#include "frontends/web/link_script.h"
#include "frontends/web/web_keys.h"
#include "frontends/web/web_program.h"

namespace {

constexpr size_t kKeyTextBytes = 64;

// The modifiers web_map_key takes, as bits of one number.
constexpr int kShiftBit = 1;
constexpr int kCtrlBit = 2;
constexpr int kAltBit = 4;

// The page blinks the cursor itself: frames show the screen without it, blinking characters steadily.
constexpr BlinkPhase kSteady{.cursorShown = false, .blinkingCharactersShown = true};

enum FrameResult : int {
    kUnchanged = 0,
    kTextScreen = 1,  // kTextScreenWidth by kTextScreenHeight
    kPicture = 2,     // kScreenWidth by kScreenHeight
};

struct Page {
    std::unique_ptr<Machine> machine;
    std::optional<HostSession> session;
    std::vector<ScriptKey> linkKeys;  // from the page's address; set only while no program runs
    std::string linkScript;           // the address's script, until web_set_link_keys takes it
    std::atomic<size_t> nextLinkKey = 0;
    LinkTiming linkTiming = LinkTiming::WhenWaited;
    std::string linkPace;                        // a link in the machine's time: the pace it starts at
    std::optional<ScriptedKeyboard> linkReplay;  // such a link while it replays, on the program's thread
    KeyboardObserver linkObserver;               // linkReplay's
    std::atomic<bool> replaying = false;         // linkReplay has keys left
    std::atomic<uint64_t> testsSinceRead = 0;
    std::atomic<int> zoomCount = 0;      // the picture's view's (ZoomCount), from the program's thread
    std::atomic<int> limit = 0;          // the picture's iteration limit, from the program's thread
    std::atomic<int> picturesBegun = 0;  // since the program started: the page tells each one's end once
    std::mutex typedLock;                // keys come from the page and, for a link, from the program's thread
    std::vector<ScriptKey> typed;        // the session so far: every key the PC took, and the pace changes
    bool typedAllAsScript = true;
    std::string paceChosen{kFastPace};  // the selector's, for every run
    std::string sessionPace;            // the pace this run started at, which its link carries
    std::string typedCopy;              // what web_typed_keys returned last
    std::string message;
    std::array<char, kKeyTextBytes> keyCode{};
    std::array<char, kKeyTextBytes> keyName{};
    std::array<char, kKeyTextBytes> paceName{};
    PaceCosts pace{};
    int threads = 1;
    bool ending = false;  // the program has ended, and the session shows how
    WebKey mapped{};      // the key press web_map_key named last
    std::vector<uint8_t> screen = std::vector<uint8_t>(kTextScreenBytes);
    FrameResult drawn = kUnchanged;  // what the last present drew into screen
    DrawnCells drawnText;
    RowRange changedRows{0, 0};  // pixel rows
    std::string windowCopy;
    std::string constants;
    std::vector<uint8_t> picture = std::vector<uint8_t>(kPictureBytes);
    std::vector<uint8_t> png;  // the picture web_picture_png saved last
};

enum MovieState : int {
    kNoMovie = 0,
    kRecording = 1,
    kMovieDone = 2,  // the GIF waits in bytes for the page to take it
};

// Save movie: the next picture's drawing, or the rest of the one being drawn, filmed as the headless
// runner films it (at the fast pace a frame before the first block and after each pass, at a period
// pace one every 100 ms of the machine's clock), from the program's thread.
struct PageMovie {
    std::mutex lock;
    PictureWatch watch;  // the program's thread's own
    std::atomic<MovieState> state = kNoMovie;
    SessionMovie movie;
    std::vector<uint8_t> bytes;
};

Page page;
PageMovie film;

// The page's own script does the sound and the title: the module it created has them.
EM_JS(void, BeepOnPage, (), {
    if (Module.beep)
        Module.beep();
});
EM_JS(void, TitlePage, (const char* title), { document.title = UTF8ToString(title); });

// Only the rows that look different are drawn anew, and the page copies only those.
void Present(void*, const Machine& screen, BlinkPhase phase)
{
    if (InGraphicsMode(screen)) {
        DrawPicture(screen.graphics, page.session->palette, std::span{page.screen}.first(kPictureBytes));
        page.drawnText.valid = false;
        page.changedRows = {0, kScreenHeight};
        page.drawn = kPicture;
        return;
    }
    const RowRange rows = UpdateTextScreen(screen, page.session->palette, phase, page.screen, page.drawnText);
    page.changedRows = {rows.first * kCellHeight, rows.end * kCellHeight};
    page.drawn = kTextScreen;
}

void Beep(void*) { BeepOnPage(); }

uint64_t Now(void*) { return static_cast<uint64_t>(emscripten_get_now()); }

void SetTitle(void*, const std::string& title) { TitlePage(title.c_str()); }

// Text as a JSON string's contents.
std::string JsonEscaped(std::string_view text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Under film.lock.
void FinishFilm()
{
    std::optional<std::string> failure;
    auto bytes = FinishSessionMovie(film.movie, failure);
    film.bytes = bytes.value_or(std::vector<uint8_t>{});
    film.state = bytes ? kMovieDone : kNoMovie;
}

void FilmTheDrawing(KeyboardCall call)
{
    const PictureMoment moment = WatchKeyboardCall(film.watch, *page.machine, call);
    if (film.state != kRecording)
        return;
    std::lock_guard lock{film.lock};
    if (film.state != kRecording)
        return;
    if (call == KeyboardCall::Test)
        FilmPoll(film.movie, *page.machine);
    if (moment == PictureMoment::PassDrawn)
        FilmPass(film.movie, *page.machine);
    if (moment == PictureMoment::PictureDrawn && InGraphicsMode(*page.machine)) {
        FilmPictureEnd(film.movie, *page.machine);
        FinishFilm();
    }
}

// The session hands the key to the program (a full buffer beeps), and the session's record takes it as
// the viewer's recording would: a link replays what the PC took, where it took it. While a link
// replays in the machine's time only Ctrl-Break reaches the program.
void Type(const ScriptKey& key)
{
    if (page.replaying && !key.ctrlBreak)
        return;
    std::lock_guard lock{page.typedLock};
    const bool timed = KeepsToWallClock(*page.machine);
    const KeyArrival arrival = key.ctrlBreak ? HandOverCtrlBreak(*page.session) : HandOverKey(*page.session, key.key);
    if (!ScriptKeyText(key))
        page.typedAllAsScript = page.typedAllAsScript && !arrival.queued;
    else
        AddToSession(page.typed, key.key, key.ctrlBreak, arrival, timed);
}

// The link in the machine's time has typed its last key and the program waits for the next: from here
// the page's clock keeps to the wall clock at the selector's pace, and the session's record is the
// link's.
void EndLinkReplay(const Machine&)
{
    page.replaying = false;
    KeepPageToWallClock(*page.machine, true);
    SetPace(*page.machine, page.pace);
    std::lock_guard lock{page.typedLock};
    page.typed = page.linkKeys;
    AddPaceToSession(page.typed, page.paceChosen, {.queued = true, .programWaited = true}, false);
    page.typedAllAsScript = PaceEntry(page.paceChosen).has_value();
}

// Types the link's next key if it has one left; Ctrl-Break only from the page's side, as a user's would.
bool TypeNextLinkKey(bool onProgramThread)
{
    const size_t next = page.nextLinkKey.load();
    if (page.linkTiming == LinkTiming::MachineTime || next >= page.linkKeys.size() ||
        (onProgramThread && page.linkKeys[next].ctrlBreak))
        return false;
    page.nextLinkKey = next + 1;
    Type(page.linkKeys[next]);
    return true;
}

// A replay in the machine's time has at least one key left until it has ended.
int LinkKeysLeft()
{
    const int left = static_cast<int>(page.linkKeys.size() - page.nextLinkKey.load());
    return page.replaying ? std::max(left, 1) : left;
}

// On the program's thread, before each keyboard service: a movie takes its frame; counts the
// renderer's tests for a key (once a block) to know the picture's pass, and types a link's next key the
// moment the program waits for one, rather than at the page's next animation frame.
void OnKeyboardCall(void*, KeyboardCall call)
{
    FilmTheDrawing(call);
    if (page.replaying) {
        page.linkObserver.beforeCall(page.linkObserver.context, call);
        page.nextLinkKey = page.linkReplay->nextKey;
    }
    if (call == KeyboardCall::Test) {
        page.testsSinceRead.fetch_add(1);
        return;
    }
    page.testsSinceRead = 0;
    if (TypeAheadEmpty(*page.machine))
        TypeNextLinkKey(true);
}

}  // namespace

extern "C" {

// A fresh machine and its program, counting with this many threads (as many as the build allows). The
// Asyncify build's call returns when the program ends.
EMSCRIPTEN_KEEPALIVE void web_start(int threads)
{
    ReleaseProgram();
    page.threads = std::clamp(threads, 1, MostPageThreads());
    page.session.reset();
    page.machine = std::make_unique<Machine>();
    CountKeyTests(*page.machine);  // the page records every session for its link
    page.typed.clear();
    page.typedAllAsScript = true;
    page.nextLinkKey = 0;
    page.session.emplace(HostSession{*page.machine, {nullptr, &Present, &Beep, &Now, nullptr, &SetTitle}});
    page.session->steadyPhase = kSteady;
    page.drawnText.valid = false;
    page.ending = false;
    page.testsSinceRead = 0;
    page.zoomCount = 0;
    page.limit = 0;
    page.picturesBegun = 0;
    film.watch = {};
    const bool inMachineTime = page.linkTiming == LinkTiming::MachineTime && !page.linkKeys.empty();
    page.sessionPace = inMachineTime ? page.linkPace : page.paceChosen;
    SetPace(*page.machine, PaceNamed(page.sessionPace).value_or(PaceCosts{}));
    page.linkReplay.reset();
    if (inMachineTime) {
        page.linkReplay.emplace(ScriptedKeyboard{*page.machine, page.linkKeys, nullptr});
        page.linkReplay->onUsedUp = &EndLinkReplay;
        page.linkObserver = ScriptObserver(*page.linkReplay);
    }
    page.replaying = inMachineTime;
    RunProgramOnPage(*page.machine,
                     {.threads = page.threads,
                      .pictureView =
                          [](const ViewState& view, int16_t iterationLimit) {
                              page.zoomCount = ZoomCount(view);
                              page.limit = iterationLimit;
                              page.picturesBegun.fetch_add(1);
                          }},
                     {nullptr, &OnKeyboardCall}, !inMachineTime);
}

EMSCRIPTEN_KEEPALIVE int web_threads() { return page.threads; }

// The page starts the next program once this says the last one's thread is gone.
EMSCRIPTEN_KEEPALIVE int web_program_gone() { return ProgramThreadGone() ? 1 : 0; }

// The numbers and the lists the page's script shares with this side, as JSON, read once when the
// module is loaded: the pace selector's and the picture size selector's rows, the pace's message, the
// movie's format and the full-screen key's name come from their tables.
EMSCRIPTEN_KEEPALIVE const char* web_constants()
{
    auto number = [](const char* name, auto value) { return "\"" + std::string(name) + "\":" + std::to_string(value); };
    auto size = [](const char* name, int width, int height) {
        return "\"" + std::string(name) + "\":[" + std::to_string(width) + "," + std::to_string(height) + "]";
    };
    auto quoted = [](std::string_view text) { return "\"" + JsonEscaped(text) + "\""; };
    auto text = [&](const char* name, std::string_view value) {
        return "\"" + std::string(name) + "\":" + quoted(value);
    };
    std::string paces = "[" + quoted(kFastPace);
    for (const PacePreset& preset : kPacePresets)
        paces += "," + quoted(preset.name);
    paces += "]";
    std::string shotScales = "[";
    for (const auto& scale : kShotScales)
        shotScales += (shotScales.size() > 1 ? ",{" : "{") + text("name", scale.name) + "," +
            size("block", scale.value.width, scale.value.height) + "}";
    shotScales += "]";
    std::string pictureKeys = "[";
    for (const PictureKey& key : kPictureKeys)
        pictureKeys +=
            (pictureKeys.size() > 1 ? ",{" : "{") + text("name", key.name) + "," + text("does", key.does) + "}";
    pictureKeys += "]";
    page.constants = "{" + number("textScreen", kTextScreen) + "," + number("picture", kPicture) + "," +
        size("textScreenSize", kTextScreenWidth, kTextScreenHeight) + "," +
        size("pictureSize", kScreenWidth, kScreenHeight) + "," +
        size("aspect", kMonitorShape.aspect.width, kMonitorShape.aspect.height) + "," + number("bellHz", kBellTone.hz) +
        "," + number("bellMs", kBellTone.milliseconds) + "," +
        number("actionType", static_cast<int>(WebKeyAction::Type)) + "," +
        number("actionCtrlBreak", static_cast<int>(WebKeyAction::CtrlBreak)) + "," +
        number("actionFullscreen", static_cast<int>(WebKeyAction::ToggleFullscreen)) + "," +
        number("shift", kShiftBit) + "," + number("ctrl", kCtrlBit) + "," + number("alt", kAltBit) + "," +
        number("keyTextBytes", kKeyTextBytes) + "," + number("windowBytes", kFrameBytes) + "," +
        number("movieRecording", kRecording) + "," + number("movieDone", kMovieDone) + "," +
        size("textCells", kTextColumns, kTextRows) + "," + number("cellHeight", kCellHeight) + "," +
        size("cursorRows", kCursorFirstRow, kCursorLastRow) + ",\"paces\":" + paces + "," +
        text("paceForms", PaceForms()) + ",\"shotScales\":" + shotScales + "," +
        text("movieExtension", kMovieExtension) + "," + text("movieType", kMovieFormats[0].mediaType) + "," +
        text("fullScreenKey", WindowKeyName(WindowKeyJob::FullScreen)) + "," +
        number("mostThreads", MostPageThreads()) + ",\"pictureKeys\":" + pictureKeys + "," +
        text("limitPrompt", kLimitPrompt) + "," + text("limitLanguage", kLimitLanguage) + "}";
    return page.constants.c_str();
}

// Where the page writes a key press's KeyboardEvent code and key (UTF-8, each ending in a zero byte)
// for web_map_key. The page hands them over in memory rather than through ccall's strings: while the
// Asyncify build's program sleeps, ccall takes every call for an asynchronous one.
EMSCRIPTEN_KEEPALIVE char* web_key_code() { return page.keyCode.data(); }
EMSCRIPTEN_KEEPALIVE char* web_key_name() { return page.keyName.data(); }

// What the key press in web_key_code and web_key_name does (one of web_constants' actions), held for
// web_type_mapped. modifiers: the sum of web_constants' modifier bits held.
EMSCRIPTEN_KEEPALIVE int web_map_key(int modifiers)
{
    page.mapped = MapWebKey(page.keyCode.data(), page.keyName.data(),
                            {(modifiers & kShiftBit) != 0, (modifiers & kCtrlBit) != 0, (modifiers & kAltBit) != 0});
    return static_cast<int>(page.mapped.action);
}

// Types the key web_map_key named last.
EMSCRIPTEN_KEEPALIVE void web_type_mapped() { Type(ScriptKey{page.mapped.key}); }

// Where the page writes a pace's name (UTF-8, ending in a zero byte) for web_set_pace.
EMSCRIPTEN_KEEPALIVE char* web_pace_name() { return page.paceName.data(); }

// The pace in web_pace_name from the program's next keyboard service on (a block's key poll while it
// draws), and for every run after: "fast", a preset's name or iterations per second. 0, and no change,
// for any other name.
EMSCRIPTEN_KEEPALIVE int web_set_pace()
{
    const auto pace = PaceNamed(page.paceName.data());
    if (!pace)
        return 0;
    page.pace = *pace;
    page.paceChosen = page.paceName.data();
    // A link replaying in the machine's time takes the pace once it has replayed.
    if (!page.machine || page.replaying || ProgramHasEnded(*page.machine))
        return 1;
    std::lock_guard lock{page.typedLock};
    const bool timed = KeepsToWallClock(*page.machine);
    AddPaceToSession(page.typed, page.paceChosen, ChangePace(*page.machine, page.pace), timed);
    page.typedAllAsScript = page.typedAllAsScript && PaceEntry(page.paceChosen).has_value();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void web_ctrl_break() { Type(ScriptKey{{0, 0}, true}); }

// An animation frame: the program's bells, and the screen drawn into the buffer; kUnchanged, without
// drawing, when it would show what it showed. The cursor is not in it: the page blinks it over the
// canvas (web_cursor_cell), so that a screen at rest costs the page's thread nothing; blinking
// characters are shown steadily.
EMSCRIPTEN_KEEPALIVE int web_frame()
{
    SoundTheProgramsBells(*page.session);
    page.drawn = kUnchanged;
    PresentIfChanged(*page.session);
    return page.drawn;
}

// The pixel rows the last web_frame drew anew, first and end: the page copies only those (a cursor's
// blink is one cell of one text row).
EMSCRIPTEN_KEEPALIVE int web_changed_first_row() { return page.changedRows.first; }
EMSCRIPTEN_KEEPALIVE int web_changed_end_row() { return page.changedRows.end; }

EMSCRIPTEN_KEEPALIVE const uint8_t* web_screen() { return page.screen.data(); }

// The text cell the cursor stands in, row * 80 + column; -1 where no cursor shows (graphics mode).
EMSCRIPTEN_KEEPALIVE int web_cursor_cell()
{
    const Machine& machine = ScreenShown(*page.session);
    const CursorPosition at = GetCursorPosition(machine);
    if (InGraphicsMode(machine) || at.row < 0 || at.row >= kTextRows || at.column < 0 || at.column >= kTextColumns)
        return -1;
    return at.row * kTextColumns + at.column;
}

// The cursor's colour, 0xRRGGBB: its cell's foreground.
EMSCRIPTEN_KEEPALIVE int web_cursor_colour()
{
    const int cell = std::max(0, web_cursor_cell());
    const auto attribute =
        static_cast<uint8_t>(ScreenShown(*page.session).textCells[static_cast<size_t>(cell)].load() >> 8);
    const Rgb& colour = page.session->palette[attribute & 0x0F];
    return colour.red << 16 | colour.green << 8 | colour.blue;
}

// The cursor's blink, on and off, in milliseconds.
EMSCRIPTEN_KEEPALIVE int web_cursor_period() { return static_cast<int>(2 * NextBlinkChangeAt(0)); }

// The pass the picture being drawn is in, from 1 to web_picture_passes().
EMSCRIPTEN_KEEPALIVE int web_picture_pass()
{
    const auto ends = PassEndPolls();
    return static_cast<int>(
        std::max<ptrdiff_t>(1, std::upper_bound(ends.begin(), ends.end(), page.testsSinceRead.load()) - ends.begin()));
}

EMSCRIPTEN_KEEPALIVE int web_picture_passes() { return static_cast<int>(PassEndPolls().size()); }

// The zooms in from the whole set (less those out) of the last picture the program began, and its
// iteration limit, for a saved picture's name.
EMSCRIPTEN_KEEPALIVE int web_zoom_count() { return page.zoomCount; }
EMSCRIPTEN_KEEPALIVE int web_picture_limit() { return page.limit; }

// The pictures the program began since its start: the page tells one's end once.
EMSCRIPTEN_KEEPALIVE int web_pictures_begun() { return page.picturesBegun; }

// The graphics window's picture through the session's palette, whatever the screen shows now.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_picture()
{
    DrawPicture(page.machine->graphics, page.session->palette, page.picture);
    return page.picture.data();
}

// Once the program has ended, what it wrote to standard output (a run-time error's report) is shown
// over the last screen: the page is the PC's console, where DOS shows output that is not redirected.
EMSCRIPTEN_KEEPALIVE int web_ended()
{
    if (!ProgramHasEnded(*page.machine))
        return 0;
    if (!page.ending) {
        StartTheEnding(*page.session);
        page.ending = true;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE int web_exit_code() { return ProgramExitCode(*page.machine); }

// What the program wrote to standard output, for the page's live region once the program has ended: on
// the picture the teletype draws it in pixels, where no text screen holds it.
EMSCRIPTEN_KEEPALIVE const char* web_standard_output()
{
    std::lock_guard lock{page.machine->outputLock};
    page.message = page.machine->standardOutput;
    return page.message.c_str();
}

EMSCRIPTEN_KEEPALIVE int web_waits_for_key() { return ProgramWaitsForKeyOnPage(*page.machine); }

// The text screen's characters as the page shows them, as the headless runner's screen dump has them.
EMSCRIPTEN_KEEPALIVE const char* web_text()
{
    page.message = ScreenText(ScreenShown(*page.session));
    return page.message.c_str();
}

// The graphics window's bytes (web_constants' windowBytes) as the program left them.
EMSCRIPTEN_KEEPALIVE const char* web_window()
{
    page.windowCopy = WindowBytes(*page.machine);
    return page.windowCopy.data();
}

// Where the page writes a link's key script of `bytes` bytes (UTF-8, then a zero byte) for
// web_set_link_keys: the page's heap, since a script may be far larger than a stack.
EMSCRIPTEN_KEEPALIVE char* web_link_script(int bytes)
{
    page.linkScript.assign(static_cast<size_t>(std::max(bytes, 0)), '\0');
    return page.linkScript.data();  // a std::string keeps a zero byte past its end
}

// Takes the link's key script written into web_link_script, all of it: null when it is taken, else a
// one-line message. A link in the machine's time (machineTime 1) starts at the pace in web_pace_name.
EMSCRIPTEN_KEEPALIVE const char* web_set_link_keys(int machineTime)
{
    page.linkTiming = machineTime != 0 ? LinkTiming::MachineTime : LinkTiming::WhenWaited;
    page.linkPace = page.paceName.data();
    LinkScript taken = ReadLinkScript(page.linkScript, page.linkTiming);
    if (page.linkTiming == LinkTiming::MachineTime && !PaceNamed(page.linkPace))
        taken = {{}, "the link's pace is not " + PaceForms()};
    page.linkScript = {};
    page.linkKeys = std::move(taken.keys);
    page.nextLinkKey = 0;
    page.message = std::move(taken.refusal);
    return page.message.empty() ? nullptr : page.message.c_str();
}

// Types the link's next key when the program waits for one and the program's thread left it (a
// Ctrl-Break); the number of its keys still to come.
EMSCRIPTEN_KEEPALIVE int web_type_link_keys()
{
    if (ProgramWaitsForKeyOnPage(*page.machine))
        TypeNextLinkKey(false);
    return LinkKeysLeft();
}

EMSCRIPTEN_KEEPALIVE int web_link_keys() { return static_cast<int>(page.linkKeys.size()); }
EMSCRIPTEN_KEEPALIVE int web_link_keys_left() { return LinkKeysLeft(); }

// The pace the run started at, for its link.
EMSCRIPTEN_KEEPALIVE const char* web_session_pace() { return page.sessionPace.c_str(); }

// The keys the PC took since the start, as a key script; null when one of them has no script text.
EMSCRIPTEN_KEEPALIVE const char* web_typed_keys()
{
    std::lock_guard lock{page.typedLock};
    page.typedCopy = page.typedAllAsScript ? SessionScript(page.typed) : std::string{};
    return page.typedAllAsScript ? page.typedCopy.c_str() : nullptr;
}

// Save picture: the graphics window's picture as the headless runner's --shots file, each pixel a
// block of across by down (a shot scale's), web_picture_png_bytes holding it until the next call; its
// size in bytes, 0 when libpng gave up.
EMSCRIPTEN_KEEPALIVE int web_picture_png(int across, int down)
{
    page.png =
        PicturePngBytes(page.machine->graphics, page.session->palette, {across, down}).value_or(std::vector<uint8_t>{});
    return static_cast<int>(page.png.size());
}

EMSCRIPTEN_KEEPALIVE const uint8_t* web_picture_png_bytes() { return page.png.data(); }

// Save movie: starts filming, or stops and keeps what was filmed (nothing, when no picture was shown).
EMSCRIPTEN_KEEPALIVE void web_movie_start_or_stop()
{
    std::lock_guard lock{film.lock};
    if (film.state == kRecording) {
        FinishFilm();
        return;
    }
    film.movie = StartSessionMovie(*page.machine, kMovieIntervalMs, kMovieFormats[0].startSink(page.session->palette));
    film.bytes.clear();
    film.state = kRecording;
}

EMSCRIPTEN_KEEPALIVE int web_movie_state()
{
    std::lock_guard lock{film.lock};
    return film.state;
}

// The finished GIF: web_movie_size bytes at web_movie_bytes, until web_movie_taken.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_movie_bytes() { return film.bytes.data(); }
EMSCRIPTEN_KEEPALIVE int web_movie_size() { return static_cast<int>(film.bytes.size()); }
EMSCRIPTEN_KEEPALIVE void web_movie_taken()
{
    std::lock_guard lock{film.lock};
    film.bytes.clear();
    film.state = kNoMovie;
}

}  // extern "C"
