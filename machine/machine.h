#pragma once

// The emulated PC: display memory and video services, the keyboard with its type-ahead buffer and
// break line, and the few DOS services the program uses. The program calls these services on its
// thread. A front-end drives the machine through this header alone, either from a thread of its own
// (the desktop viewer, the page's threaded build) or on the program's thread between its keyboard
// calls, through a keyboard observer (the headless runner, the page's single-thread build, tests):
//   - before the run: a Machine, its environment and coprocessor, whether standard output also goes to
//     this process's (ConnectToHost does that for the desktop), a keyboard observer if it shares the
//     program's thread;
//   - the display: the video mode, the graphics window, the text cells and the cursor, read at any
//     moment (display memory is atomic, so it may be read while the program draws);
//   - the keyboard: TypeKey and PressCtrlBreak, and whether the program waits for a key;
//   - the end: ProgramHasEnded and the exit code.
// The keyboard's own state (the ring, its lock, the program's waiting) is private to the machine.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

inline constexpr uint8_t kTextMode = 0x03;      // 80 by 25 colour text
inline constexpr uint8_t kGraphicsMode = 0x13;  // 320 by 200, 256 colours
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr uint8_t kDefaultTextAttribute = 0x07;

// The control characters that the teletype and the console act on rather than show.
inline constexpr uint8_t kBell = 7;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kLineFeed = 10;
inline constexpr uint8_t kCarriageReturn = 13;
inline constexpr uint8_t kNoCharacter = 0;  // a key read without a character: its scan code comes next
inline constexpr int kTypeAheadCapacity = 15;
inline constexpr size_t kTextCellCount = size_t{kTextColumns} * kTextRows;
inline constexpr int kFrameBytes = 65536;
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kVisibleFrameBytes = kScreenWidth * kScreenHeight;

// The 64 KiB graphics window: bytes 0 to 63,999 are the visible picture, row-major. Written through
// StoreGraphicsByte, which counts the writes.
struct FrameBuffer {
    std::array<std::atomic<uint8_t>, kFrameBytes> bytes{};
    std::atomic<uint64_t> writes{0};
};

// Display memory has one writer, the program's thread, so the count needs no read-modify-write; a
// front-end that sees the count also sees the bytes written before it.
inline void StoreGraphicsByte(FrameBuffer& frame, int address, uint8_t value)
{
    frame.bytes[address].store(value, std::memory_order_relaxed);
    frame.writes.store(frame.writes.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

struct TextCell {
    uint8_t character;
    uint8_t attribute;
    bool operator==(const TextCell&) const = default;
};

struct CursorPosition {
    int row;
    int column;
    bool operator==(const CursorPosition&) const = default;
};

// One entry of the type-ahead buffer, as the keyboard firmware keeps it. A key without a character has
// character 0; the Ctrl-Break entry has both 0.
struct KeyEntry {
    uint8_t character;
    uint8_t scanCode;
    bool operator==(const KeyEntry&) const = default;
};

// The keys the program and its tests name, as the standard read returns them. The front-ends' key table
// has every key and modifier; these are the same entries.
inline constexpr KeyEntry kEnter{kCarriageReturn, 0x1C};
inline constexpr KeyEntry kEscape{27, 0x01};
inline constexpr KeyEntry kTab{9, 0x0F};
inline constexpr KeyEntry kHome{kNoCharacter, 71};
inline constexpr KeyEntry kBreakEntry{kNoCharacter, 0};  // what Ctrl-Break puts in the buffer

enum class KeyboardCall : uint8_t {
    Test,  // the non-destructive test for a waiting key
    Read,  // the blocking read
    Idle,  // the program has nothing to do until a key arrives
};

// A front-end that shares the program's thread (the headless runner, the page's single-thread build,
// tests) watches the keyboard services here; it runs on the program's thread before the service,
// outside every lock.
struct KeyboardObserver {
    void* context = nullptr;
    void (*beforeCall)(void* context, KeyboardCall call) = nullptr;
};

// A PC comes up in text mode with a blank screen, light grey on black.
template <size_t... Cells>
constexpr std::array<std::atomic<uint16_t>, sizeof...(Cells)> BlankTextCells(std::index_sequence<Cells...>)
{
    return {{((void)Cells, uint16_t{' ' | kDefaultTextAttribute << 8})...}};
}

struct KeyboardState;  // the machine's own
struct ClockState;     // the machine's own

// What each item of the program's work costs on the machine's clock, in picoseconds; all 0 is the fast
// pace. The same fields hold a model's processor cycles (kPacePresets).
struct PaceCosts {
    int64_t iteration = 0;   // one iteration of the escape count
    int64_t countSetUp = 0;  // one escape count's call, set-up and colour, besides its iterations
    int64_t pixelStore = 0;  // one PutPixel, with its loop
    int64_t pairStore = 0;   // one PutPixelPair, with its loop
    int64_t keyPoll = 0;     // one block's key poll and the walk around it
    int64_t modeSwitch = 0;  // one video mode set
    int64_t character = 0;   // one character written on the screen
    bool operator==(const PaceCosts&) const = default;
};

struct Machine {
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Display.
    std::atomic<uint8_t> videoMode{kTextMode};
    FrameBuffer graphics;
    std::array<std::atomic<uint16_t>, kTextCellCount> textCells =
        BlankTextCells(std::make_index_sequence<kTextCellCount>{});  // character | attribute << 8
    std::atomic<int> cursorRow{0};
    std::atomic<int> cursorColumn{0};
    std::atomic<int> reportedTextRows{kTextRows};  // 0: the display reports no row count
    std::atomic<uint32_t> bells{0};
    std::atomic<uint64_t> textChanges{0};  // the text cells, the cursor and the mode; see DisplayChangeCount

    std::unique_ptr<KeyboardState> keyboard;
    std::unique_ptr<ClockState> clock;

    // DOS and the processor.
    std::map<std::string, std::string, std::less<>> environment;
    bool hasCoprocessor = true;
    std::mutex outputLock;
    std::string standardOutput;              // everything the program wrote to standard output
    bool passStandardOutputThrough = false;  // also write it to this process's standard output

    // The run.
    std::atomic<bool> programEnded{false};
    std::atomic<int> exitCode{0};
};

// Video firmware.
void SetVideoMode(Machine& machine, uint8_t mode);  // 0x13 clears the window; 3 clears the text screen
uint8_t GetVideoMode(const Machine& machine);
bool InGraphicsMode(const Machine& machine);
void SetCursorPosition(Machine& machine, CursorPosition position);
CursorPosition GetCursorPosition(const Machine& machine);
std::optional<int> ReportedTextRows(const Machine& machine);
// Writes one character at the cursor and moves it, in text or graphics mode (8 by 8 glyphs there).
// Bell, backspace, carriage return and line feed act as controls; the screen scrolls at the bottom.
// The colour is for graphics mode; in text mode the character takes the attribute of its cell.
void WriteTeletype(Machine& machine, uint8_t character, uint8_t colour);

// Text display memory, written directly by the console.
TextCell ReadTextCell(const Machine& machine, int row, int column);
void WriteTextCell(Machine& machine, int row, int column, TextCell cell);

// Grows with every write to display memory (the window and the text cells), every mode set and every
// cursor move: while it stands still, the screen shows what it showed.
uint64_t DisplayChangeCount(const Machine& machine);

// Keyboard firmware, the program's side.
std::optional<KeyEntry> TestForKey(Machine& machine);  // never removes the key
KeyEntry ReadKey(Machine& machine);                    // waits for a key and takes it
void FlushTypeAhead(Machine& machine);
void WaitIdle(Machine& machine);  // returns once a key is waiting (or after a short while)

// Keyboard, the front-end's side.
void SetKeyboardObserver(Machine& machine, KeyboardObserver observer);  // {} removes it
// Where the program stood when a key arrived, for a front-end that records the keys it hands over.
struct KeyArrival {
    bool queued = false;          // false when the buffer was full and the key is dropped
    bool programWaited = false;   // the program was waiting for a key
    int keysAhead = 0;            // keys waiting before this one
    uint32_t testsSinceRead = 0;  // the program's tests for a waiting key since it last took one
    // The machine's time the key came at, later than every test the program made before it: the
    // program's first keyboard service at or after this time is the one that meets it.
    int64_t clockPicoseconds = 0;
};
// Asks the keyboard to count the program's tests for a key, so that a key typed from another thread says
// how many came before it (testsSinceRead, a recording's {after N}); without it that stays 0. Counting
// costs a locked add on every test, once a block. Called before the program starts.
void CountKeyTests(Machine& machine);
KeyArrival TypeKey(Machine& machine, KeyEntry key);
bool TypeAheadEmpty(Machine& machine);
KeyArrival PressCtrlBreak(Machine& machine);  // runs the break hook, then queues the break entry
bool ProgramWaitsForKey(Machine& machine);
void WaitUntilProgramWaitsForKey(Machine& machine);  // or until the program has ended

// The machine's clock: the program's work advances it by the pace's costs. It starts at 0 and stands
// still while the program waits for a key. A front-end that shows the program as it goes keeps it to
// the wall clock: the program then waits (KeepPace) until the wall clock has caught up with it.
void SetPace(Machine& machine, const PaceCosts& costs);  // at once: before the program runs, or on its thread
// A pace chosen while the program runs, from any thread: it lands at the program's next keyboard
// service once it has taken the keys waiting now, where a key typed then would be met, so that a
// recording can say where (as TypeKey does).
KeyArrival ChangePace(Machine& machine, const PaceCosts& costs);
PaceCosts CurrentPace(const Machine& machine);
bool IsPaced(const Machine& machine);  // not the fast pace: one load, for the drawing's every block
int64_t ClockPicoseconds(const Machine& machine);
inline constexpr int64_t kPicosecondsPerMillisecond = 1'000'000'000;
// The clock stops at its latest time, about 106 days, rather than wrap: a run that never waits (the
// headless runner at a slow pace) reaches it in seconds.
inline constexpr int64_t kLatestClockPicoseconds = std::numeric_limits<int64_t>::max();
inline constexpr int64_t kLatestClockDays = kLatestClockPicoseconds / (int64_t{86'400} * 1'000'000'000'000);
void AdvanceClock(Machine& machine, int64_t picoseconds);  // the program's side
void SetClock(Machine& machine, int64_t picoseconds);      // a front-end moving time on, on the program's thread
// Where the program cannot wait on its thread (a browser's only thread), programWaits false leaves
// the waiting to the keyboard observer, before each key poll (WallTimeUntilClock says how long).
void KeepToWallClock(Machine& machine, bool keep, bool programWaits = true);
bool KeepsToWallClock(const Machine& machine);  // and the pace is not the fast one
// Waits, without using the processor, until the wall clock has reached the machine's clock (from where
// they last agreed), or Ctrl-Break is pressed, or the pace changes. A program more than a moment behind
// the wall clock is not made to catch up.
void KeepPace(Machine& machine);
// How long until the wall clock reaches the machine's clock; 0 when it has or nearly (and a program more than a
// moment behind is let off, as KeepPace does).
std::chrono::nanoseconds WallTimeUntilClock(Machine& machine);
// The wall clock and the machine's clock agree from now on (the program has waited for a key).
void AlignClockWithWall(Machine& machine);

// The pace models (docs/PACE.md): period machines in processor cycles per item.
struct PacePreset {
    std::string_view name;
    std::string_view machine;
    int64_t cyclesPerSecond;
    PaceCosts cycles;
};
// The one list of the presets (pace.cpp), slowest first: the messages, the viewers' pace key, the
// page's selector and the tests read it.
extern const std::span<const PacePreset> kPacePresets;
inline constexpr std::string_view kFastPace = "fast";
inline constexpr int64_t kFastestIterationRate = 1'000'000'000;
// The preset of that name, or nullptr.
const PacePreset* PacePresetNamed(std::string_view name);
PaceCosts CostsOfPreset(const PacePreset& preset);
// A number of iterations per second: the 386 model's costs, scaled so that one iteration takes 1/rate s.
PaceCosts CostsOfIterationRate(int64_t iterationsPerSecond);
// "fast", a preset's name or a number from 1 to kFastestIterationRate; nothing for anything else.
std::optional<PaceCosts> PaceNamed(std::string_view name);
// The forms PaceNamed accepts, for messages: fast, each preset's name, then the numbers.
std::string PaceForms();

// DOS.
std::optional<std::string> GetEnvironment(const Machine& machine, std::string_view name);
void WriteStandardOutput(Machine& machine, char character);
void SetBreakHook(Machine& machine, std::atomic<bool>* flag);  // nullptr removes it
bool ProbeCoprocessor(const Machine& machine);

// The run, as a front-end sees it.
void MarkProgramEnded(Machine& machine, int exitCode);
bool ProgramHasEnded(const Machine& machine);
int ProgramExitCode(const Machine& machine);  // once it has ended

// The display adapter's default 256-colour palette, as the graphics mode loads it, widened to 8 bits.
struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
extern const std::array<Rgb, 256> kDefaultPalette;

// Fonts for all 256 character codes of the PC character set: row bytes, most significant bit leftmost.
extern const std::array<std::array<uint8_t, 16>, 256> kTextFont;     // 8 by 16, the text screen
extern const std::array<std::array<uint8_t, 8>, 256> kGraphicsFont;  // 8 by 8, graphics-mode teletype
