// mandel48: the viewer. The program runs on its own thread on the emulated PC; this thread shows the
// display memory in a window, as the PC's monitor would, and turns the window's keys into the PC
// keyboard's.

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/program.h"
#include "frontends/sdl/bell.h"
#include "frontends/sdl/sdl_keys.h"
#include "frontends/shared/host_settings.h"
#include "frontends/shared/key_record.h"
#include "frontends/shared/monitor.h"
#include "frontends/shared/movie.h"
#include "frontends/shared/numbered_files.h"
#include "frontends/shared/png_file.h"
#include "frontends/shared/screen_shape.h"
#include "frontends/shared/sharp_scale.h"
#include "frontends/shared/whole_file.h"
#include "machine/machine.h"

namespace {

constexpr int kNoDisplay = 1;

constexpr std::string_view kShotPrefix = "mandel48-";

// The display's refresh when it does not say.
constexpr int kUsualRefreshHz = 60;

// Once the screen has been still this long, the viewer looks at it less often than every frame: in
// text mode at the cursor's next blink, in graphics mode this often. Keys and window events wake it
// at once, and the program changes the screen only after keys, so the first frame of a change is
// late only when a picture's drawing pauses that long.
constexpr uint64_t kStillAfterMs = 1000;
constexpr uint64_t kStillLookMs = 100;

// The program reaches its next key poll within one block after a Ctrl-Break; this is only a guard
// against a process left behind.
constexpr uint32_t kBreakGraceMs = 5000;

struct Screen {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* text = nullptr;     // the text screen, 640 by 400
    SDL_Texture* picture = nullptr;  // the graphics window, 320 by 200
    SDL_Texture* whole = nullptr;    // sharp scaling's first step: either screen by whole factors
    Extent wholeSize{0, 0};
    ScreenShape shape = kMonitorShape;
    bool sharp = true;
};

// A movie being recorded: the screen's pictures as the window shows them, at the times it shows them.
struct Recording {
    Movie movie;
    std::string path;
};

struct Viewer {
    Machine& machine;
    const HostSettings& settings;
    Screen screen;
    std::vector<uint8_t> textRgb = std::vector<uint8_t>(kTextScreenBytes);
    DrawnCells drawnText{};  // what textRgb and the text texture show
    std::vector<uint8_t> pictureRgb = std::vector<uint8_t>(kPictureBytes);
    bool breakSent = false;
    uint32_t breakSentAt = 0;
    int nextShot = 1;
    int nextMovie = 1;
    std::optional<Recording> recording = std::nullopt;
    bool textReplaced = false;  // the last key press typed what its text input would
    // What the last frame showed; nothing when the window needs a frame.
    std::optional<ScreenState> shown = std::nullopt;
    uint64_t lastActivityAt = 0;  // the last frame presented or event handled
    uint32_t framePeriodMs = 1000 / kUsualRefreshHz;
    Bell bell{};
    uint32_t bellsHeard = 0;  // the bell characters the program has written that have sounded
    std::optional<KeyRecorder> recorder = std::nullopt;
};

// SDL falls back to drivers that show nothing when there is no display; those only when asked for.
bool OpenDisplay(const HostSettings& settings)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    std::string_view driver = SDL_GetCurrentVideoDriver();
    if (settings.videoDriverChosen || (driver != "offscreen" && driver != "dummy"))
        return true;
    SDL_Quit();
    SDL_SetError("no X11 or Wayland display");
    return false;
}

ScreenShape ChosenShape(const HostSettings& settings)
{
    if (!settings.aspect)
        return kMonitorShape;
    if (auto shape = ShapeNamed(*settings.aspect))
        return *shape;
    std::fprintf(stderr, "mandel48: MANDEL48_ASPECT is \"square\" or \"4:3\"; showing 4:3\n");
    return kMonitorShape;
}

SDL_Texture* CreateScreenTexture(SDL_Renderer* renderer, int width, int height)
{
    return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
}

// OpenGL drawn by the processor (a virtual X server, a machine without a graphics driver) costs
// several times what SDL's own software renderer does for the same frame, and most of it in threads
// that wake for every frame.
bool RasterisesInSoftware(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view{info.name}.find("opengl") == std::string_view::npos)
        return false;
    using GetString = const unsigned char* (*)(unsigned name);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr)
        return false;
    std::string_view glRenderer{reinterpret_cast<const char*>(name)};
    return std::ranges::any_of(
        std::array<std::string_view, 3>{"llvmpipe", "softpipe", "swrast"},
        [&](std::string_view rasteriser) { return glRenderer.find(rasteriser) != std::string_view::npos; });
}

bool OpenScreen(Screen& screen)
{
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, screen.shape.unit.width, screen.shape.unit.height};
    Extent size = FirstWindowSize({usable.w, usable.h}, screen.shape);
    screen.window = SDL_CreateWindow("mandel48", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                     size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (screen.window == nullptr)
        return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (screen.renderer != nullptr && RasterisesInSoftware(screen.renderer)) {
        SDL_DestroyRenderer(screen.renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        screen.renderer = SDL_CreateRenderer(screen.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (screen.renderer == nullptr)
        return false;
    screen.text = CreateScreenTexture(screen.renderer, kTextScreenWidth, kTextScreenHeight);
    screen.picture = CreateScreenTexture(screen.renderer, kScreenWidth, kScreenHeight);
    return screen.text != nullptr && screen.picture != nullptr;
}

void CloseScreen(Screen& screen)
{
    if (screen.renderer != nullptr)
        SDL_DestroyRenderer(screen.renderer);  // and its textures
    if (screen.window != nullptr)
        SDL_DestroyWindow(screen.window);
}

// The frame period of the display the window is on.
uint32_t FramePeriodMs(SDL_Window* window)
{
    SDL_DisplayMode mode{};
    int hz =
        SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : kUsualRefreshHz;
    return static_cast<uint32_t>(std::max(1, 1000 / hz));
}

// The texture showing what the display shows now, freshly filled.
SDL_Texture* CurrentScreen(Viewer& viewer, const Machine& display, BlinkPhase phase)
{
    if (InGraphicsMode(display)) {
        DrawPicture(display.graphics, viewer.pictureRgb);
        SDL_UpdateTexture(viewer.screen.picture, nullptr, viewer.pictureRgb.data(), kScreenWidth * 3);
        return viewer.screen.picture;
    }
    RowRange rows = UpdateTextScreen(display, phase, viewer.textRgb, viewer.drawnText);
    if (rows.first < rows.end) {
        constexpr int kRowBytes = kTextScreenWidth * 3;
        SDL_Rect changed{0, rows.first * kCellHeight, kTextScreenWidth, (rows.end - rows.first) * kCellHeight};
        const uint8_t* firstPixel = &viewer.textRgb[static_cast<size_t>(changed.y) * kRowBytes];
        SDL_UpdateTexture(viewer.screen.text, &changed, firstPixel, kRowBytes);
    }
    return viewer.screen.text;
}

// The texture the first step of sharp scaling draws into, made again when the size it needs changes;
// null when the renderer cannot draw into textures (the screen is then scaled nearest).
SDL_Texture* WholeTexture(Screen& screen, Extent size)
{
    if (screen.whole != nullptr && screen.wholeSize.width == size.width && screen.wholeSize.height == size.height)
        return screen.whole;
    if (screen.whole != nullptr)
        SDL_DestroyTexture(screen.whole);
    screen.whole =
        SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, size.width, size.height);
    screen.wholeSize = size;
    if (screen.whole != nullptr)
        SDL_SetTextureScaleMode(screen.whole, SDL_ScaleModeLinear);
    return screen.whole;
}

// Sharp: the screen blown up by whole factors with nearest sampling, then linear to the window.
SDL_Texture* SharpenedScreen(Screen& screen, SDL_Texture* texture, Extent source, Placement place)
{
    const SharpScale plan = PlanSharpScale(source, {place.width, place.height});
    SDL_Texture* whole = WholeTexture(screen, plan.whole);
    if (whole == nullptr || SDL_SetRenderTarget(screen.renderer, whole) != 0)
        return texture;
    SDL_RenderCopy(screen.renderer, texture, nullptr, nullptr);
    SDL_SetRenderTarget(screen.renderer, nullptr);
    return whole;
}

void RecordFrame(Viewer& viewer, const Machine& display)
{
    if (viewer.recording && InGraphicsMode(display))
        AddMovieFrame(viewer.recording->movie, display.graphics, SDL_GetTicks64());
}

void PresentFrame(Viewer& viewer, const Machine& display, BlinkPhase phase)
{
    SDL_Texture* texture = CurrentScreen(viewer, display, phase);
    RecordFrame(viewer, display);
    Extent output{0, 0};
    SDL_GetRendererOutputSize(viewer.screen.renderer, &output.width, &output.height);
    Placement place = Letterbox(output, viewer.screen.shape);
    if (viewer.screen.sharp) {
        const Extent source = texture == viewer.screen.picture ? Extent{kScreenWidth, kScreenHeight}
                                                               : Extent{kTextScreenWidth, kTextScreenHeight};
        texture = SharpenedScreen(viewer.screen, texture, source, place);
    }
    SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(viewer.screen.renderer, 0, 0, 0, 255);
    SDL_RenderClear(viewer.screen.renderer);
    SDL_RenderCopy(viewer.screen.renderer, texture, nullptr, &target);
    SDL_RenderPresent(viewer.screen.renderer);
}

// The next mandel48-NNNN with the extension (".png" or ".gif") after the highest there and after this
// session's last, without its extension; nothing, with a line on standard error, when the directory
// cannot be read.
std::optional<std::string> NextFreePath(const Viewer& viewer, int& number, std::string_view extension)
{
    const std::optional<std::string>& shots = viewer.settings.shots;
    const std::string directory = shots && !shots->empty() ? *shots : ".";
    NextNumber next = NumberAfterHighest(directory, kShotPrefix, extension);
    if (next.failure) {
        std::fprintf(stderr, "mandel48: cannot save a %s in %s: %s\n", extension == ".gif" ? "movie" : "screenshot",
                     directory.c_str(), next.failure->c_str());
        return std::nullopt;
    }
    number = std::max(number, next.number);
    return (std::filesystem::path{directory} / NumberedName(kShotPrefix, number++, "")).string();
}

void ReportWritten(const std::string& path, const PngWritten& written)
{
    if (written)
        std::fprintf(stderr, "mandel48: saved %s\n", path.c_str());
    else
        std::fprintf(stderr, "mandel48: cannot write %s: %s\n", path.c_str(), written.failure->c_str());
}

// Graphics mode: the indexed picture as the headless runner writes it, and with MANDEL48_SHOT_SCALE=5x6
// its 1600 by 1200 copy. Text mode: the screen as drawn, without the cursor.
void SaveScreenshot(Viewer& viewer)
{
    const std::optional<std::string> chosen = NextFreePath(viewer, viewer.nextShot, ".png");
    if (!chosen)
        return;
    const std::string& stem = *chosen;
    const std::string path = stem + ".png";
    if (!InGraphicsMode(viewer.machine)) {
        DrawTextScreen(viewer.machine, {false, true}, viewer.textRgb);
        viewer.drawnText.valid = false;  // the window's texture no longer matches these pixels
        ReportWritten(path, WriteRgbPng(path, kTextScreenWidth, kTextScreenHeight, viewer.textRgb.data()));
        return;
    }
    ReportWritten(path, WritePicturePng(path, viewer.machine.graphics));
    if (viewer.settings.blownUpShots) {
        const std::string copy = stem + "-5x6.png";
        ReportWritten(copy, WritePicturePng(copy, viewer.machine.graphics, kMonitorBlock));
    }
}

// F12 starts a movie of what the window shows and stops it; while it records, the title says where
// it goes.
void StartOrStopMovie(Viewer& viewer)
{
    if (!viewer.recording) {
        const std::optional<std::string> stem = NextFreePath(viewer, viewer.nextMovie, ".gif");
        if (!stem)
            return;
        viewer.recording = Recording{StartMovie(), *stem + ".gif"};
        RecordFrame(viewer, viewer.machine);
        std::fprintf(stderr, "mandel48: recording %s\n", viewer.recording->path.c_str());
        const std::string title = "mandel48: recording " + viewer.recording->path;
        SDL_SetWindowTitle(viewer.screen.window, title.c_str());
        return;
    }
    Recording recording = std::move(*viewer.recording);
    viewer.recording.reset();
    SDL_SetWindowTitle(viewer.screen.window, "mandel48");
    std::optional<std::vector<uint8_t>> bytes = FinishMovie(recording.movie, SDL_GetTicks64());
    PngWritten written{recording.movie.failure};
    if (bytes)
        written.failure = WriteWholeFile(recording.path, *bytes);
    else if (!written.failure)
        written.failure = "no picture was shown while it recorded";
    ReportWritten(recording.path, written);
}

void ToggleFullscreen(const Screen& screen)
{
    bool full = (SDL_GetWindowFlags(screen.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(screen.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Every key the program gets from the window goes through here: a full type-ahead buffer beeps, as
// the PC's keyboard firmware does, and a recorded session writes the key down.
void HandOver(Viewer& viewer, KeyEntry key, bool ctrlBreak)
{
    KeyArrival arrival = ctrlBreak ? PressCtrlBreak(viewer.machine) : TypeKey(viewer.machine, key);
    if (!arrival.queued)
        RingBell(viewer.bell, SDL_GetTicks64());
    if (viewer.recorder && RecordKey(*viewer.recorder, key, ctrlBreak, arrival))
        SDL_SetWindowTitle(viewer.screen.window, "mandel48: key recording stopped");
}

// The program writes the bell character: the beep.
void SoundTheProgramsBells(Viewer& viewer)
{
    uint32_t bells = viewer.machine.bells.load(std::memory_order_relaxed);
    if (bells != viewer.bellsHeard)
        RingBell(viewer.bell, SDL_GetTicks64());
    viewer.bellsHeard = bells;
    QuietenBell(viewer.bell, SDL_GetTicks64());
}

void SendCtrlBreak(Viewer& viewer)
{
    HandOver(viewer, {}, true);
    if (!viewer.breakSent)
        viewer.breakSentAt = SDL_GetTicks();
    viewer.breakSent = true;
}

// Auto-repeat types again, as a PC's typematic does; the window's own keys act once per press.
void HandleKeyDown(Viewer& viewer, const SDL_KeyboardEvent& event)
{
    WindowKey key = MapKeyDown(event.keysym);
    viewer.textReplaced = key.replacesText;
    bool repeat = event.repeat != 0;
    switch (key.action) {
    case WindowKeyAction::Type:
        HandOver(viewer, key.key, false);
        break;
    case WindowKeyAction::CtrlBreak:
        if (!repeat)
            SendCtrlBreak(viewer);
        break;
    case WindowKeyAction::Screenshot:
        if (!repeat)
            SaveScreenshot(viewer);
        break;
    case WindowKeyAction::Movie:
        if (!repeat)
            StartOrStopMovie(viewer);
        break;
    case WindowKeyAction::ToggleFullscreen:
        if (!repeat)
            ToggleFullscreen(viewer.screen);
        break;
    case WindowKeyAction::None:
        break;
    }
}

// Closing the window, SIGINT and SIGTERM (which SDL turns into a quit) all do what Ctrl-Break does, so
// the program ends through its own path.
void HandleEvent(Viewer& viewer, const SDL_Event& event)
{
    viewer.lastActivityAt = SDL_GetTicks64();
    switch (event.type) {
    case SDL_KEYDOWN:
        HandleKeyDown(viewer, event.key);
        break;
    case SDL_TEXTINPUT:
        if (!std::exchange(viewer.textReplaced, false)) {
            for (KeyEntry key : MapTextInput(event.text.text))
                HandOver(viewer, key, false);
        }
        break;
    case SDL_QUIT:
        SendCtrlBreak(viewer);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:  // the textures' contents are lost
        viewer.drawnText.valid = false;
        viewer.shown.reset();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            SendCtrlBreak(viewer);
        else
            viewer.shown.reset();  // exposed, resized, moved to another display...
        if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
            viewer.framePeriodMs = FramePeriodMs(viewer.screen.window);
        break;
    default:
        break;
    }
}

// Handles events until the next look at the screen is due; after an event, within a display frame.
void HandleEventsUntil(Viewer& viewer, uint64_t deadline)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(viewer, event);
    for (;;) {
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline || ProgramHasEnded(viewer.machine))
            return;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now))) {
            HandleEvent(viewer, event);
            deadline = std::min(deadline, viewer.lastActivityAt + viewer.framePeriodMs);
        }
    }
}

void GuardAgainstAStuckProgram(const Viewer& viewer)
{
    if (!viewer.breakSent || SDL_GetTicks() - viewer.breakSentAt < kBreakGraceMs)
        return;
    std::fprintf(stderr, "mandel48: the program did not stop after Ctrl-Break; ending it\n");
    std::_Exit(255);
}

// A frame only when the screen shows something new (display memory, mode, cursor, blink) or the window
// asks for one; in between the viewer sleeps in the event wait.
void PresentIfChanged(Viewer& viewer, const Machine& display)
{
    ScreenState now = ScreenStateAt(display, SDL_GetTicks64());
    if (viewer.shown == now)
        return;
    PresentFrame(viewer, display, now.phase);
    viewer.shown = now;
    viewer.lastActivityAt = SDL_GetTicks64();
}

// When to look at the screen next: once a display frame while it changes or events come.
uint64_t NextLookAt(const Viewer& viewer, const Machine& display, uint64_t now)
{
    if (now - viewer.lastActivityAt < kStillAfterMs)
        return now + viewer.framePeriodMs;
    if (!InGraphicsMode(display))
        return NextBlinkChangeAt(now);
    return now + kStillLookMs;
}

void ShowUntilTheProgramEnds(Viewer& viewer)
{
    while (!ProgramHasEnded(viewer.machine)) {
        uint64_t frameStart = SDL_GetTicks64();
        PresentIfChanged(viewer, viewer.machine);
        SoundTheProgramsBells(viewer);
        HandleEventsUntil(viewer, NextLookAt(viewer, viewer.machine, frameStart));
        GuardAgainstAStuckProgram(viewer);
    }
}

// After the program's end: any key closes the window but the window's own, which still act, and the
// modifiers alone. True when the window is to close.
bool HandleEndingEvent(Viewer& viewer, const SDL_Event& event)
{
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
        return true;
    if (event.type == SDL_WINDOWEVENT)
        viewer.shown.reset();
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0)
        return false;
    switch (MapKeyDown(event.key.keysym).action) {
    case WindowKeyAction::Screenshot:
        SaveScreenshot(viewer);
        return false;
    case WindowKeyAction::Movie:
        StartOrStopMovie(viewer);
        return false;
    case WindowKeyAction::ToggleFullscreen:
        ToggleFullscreen(viewer.screen);
        return false;
    default:
        break;
    }
    SDL_Keycode key = event.key.keysym.sym;
    bool modifier = key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LCTRL || key == SDLK_RCTRL ||
        key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LGUI || key == SDLK_RGUI || key == SDLK_MODE;
    return !modifier;
}

// The program ended with a message on its standard output (a run-time error, no coprocessor): the
// window stays on the last screen with the message where the PC's console would put it, until a key
// or closing the window. The program's display memory, its exit code and the dumps are untouched.
void ShowTheEnding(Viewer& viewer, const std::string& output, int exitCode)
{
    auto overlay = std::make_unique<Machine>();
    ShowStandardOutput(viewer.machine, output, *overlay);
    std::string title = "mandel48: the program ended with code " + std::to_string(exitCode);
    SDL_SetWindowTitle(viewer.screen.window, title.c_str());
    viewer.shown.reset();
    for (bool closing = false; !closing;) {
        uint64_t frameStart = SDL_GetTicks64();
        PresentIfChanged(viewer, *overlay);
        QuietenBell(viewer.bell, frameStart);
        uint64_t deadline = NextLookAt(viewer, *overlay, frameStart);
        SDL_Event event;
        for (uint64_t now = frameStart; now < deadline && !closing; now = SDL_GetTicks64()) {
            if (!SDL_WaitEventTimeout(&event, static_cast<int>(deadline - now)))
                continue;
            viewer.lastActivityAt = SDL_GetTicks64();
            closing = HandleEndingEvent(viewer, event);
            deadline = std::min(deadline, viewer.lastActivityAt + viewer.framePeriodMs);
        }
    }
}

}  // namespace

int main()
{
    const HostSettings settings = ReadHostSettings("mandel48");
    if (!OpenDisplay(settings)) {
        std::fprintf(stderr, "mandel48: no display to open a window on (%s); mandel48-headless runs without one\n",
                     SDL_GetError());
        return kNoDisplay;
    }
    auto machine = std::make_unique<Machine>();
    ConnectToHost(*machine);
    Viewer viewer{
        .machine = *machine, .settings = settings, .screen = {.shape = ChosenShape(settings), .sharp = settings.sharp}};
    if (!OpenScreen(viewer.screen)) {
        std::fprintf(stderr, "mandel48: cannot open a window (%s); mandel48-headless runs without one\n",
                     SDL_GetError());
        CloseScreen(viewer.screen);
        SDL_Quit();
        return kNoDisplay;
    }
    SDL_StartTextInput();
    viewer.framePeriodMs = FramePeriodMs(viewer.screen.window);
    viewer.bell.enabled = settings.bell;
    if (settings.record)
        viewer.recorder = OpenKeyRecorder(*settings.record);

    int exitCode = 0;
    const ProgramSettings programSettings{.threads = settings.threads, .countingThreads = [&](int counting) {
                                              SayCountingThreads("mandel48", settings.threads, counting);
                                          }};
    std::thread program{[&] { exitCode = RunProgram(*machine, programSettings); }};
    ShowUntilTheProgramEnds(viewer);
    program.join();
    if (!machine->standardOutput.empty())
        ShowTheEnding(viewer, machine->standardOutput, exitCode);

    if (viewer.recording)
        StartOrStopMovie(viewer);
    if (viewer.recorder)
        CloseKeyRecorder(*viewer.recorder);
    CloseBell(viewer.bell);
    CloseScreen(viewer.screen);
    SDL_Quit();
    return exitCode;
}
