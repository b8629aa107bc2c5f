#pragma once

// What every front-end does to put the emulated PC on this computer: the program sees this process's
// environment and writes its standard output to this process's standard output. The front-ends' own
// settings are read here too, and nowhere else, and handed to the program and the window: one table
// (host_settings.cpp) holds each setting's name and how it is taken, so that a new setting is a row
// there, a field here, and the lines of README and the manual pages that dist_documented_tables asks
// for.

#include <optional>
#include <string>
#include <string_view>

#include "engine/lanes.h"
#include "frontends/pc/screen_shape.h"
#include "frontends/pc/sharp_scale.h"
#include "machine/machine.h"

void ConnectToHost(Machine& machine);

inline constexpr int kMostThreads = 256;

// MANDEL48_BELL: the viewer's beep where a PC beeps, the default first.
inline constexpr Named<bool> kBellWords[] = {{"on", true}, {"off", false}};

// MANDEL48_RENDERER: how the SDL viewer draws its window, the default first: the renderer SDL picks
// (the system's OpenGL, or SDL's own where that is drawn by the processor), or SDL's own always.
inline constexpr Named<bool> kRenderers[] = {{"auto", false}, {"software", true}};

// Each setting's values are the rows of its table (kScreenShapes, kScaleModes, kShotScales, kRenderers, the lane
// sets of this build, the pace presets); the first row is the default.
struct HostSettings {
    int threads = 1;                    // MANDEL48_THREADS: 1 to kMostThreads, else one per core
    ScreenShape shape = kMonitorShape;  // MANDEL48_ASPECT
    std::optional<std::string> shots;   // MANDEL48_SHOTS: where the window's screenshots go
    bool videoDriverChosen = false;     // SDL_VIDEODRIVER is set: the user chose SDL's driver
    bool bell = true;                   // MANDEL48_BELL
    std::optional<std::string> record;  // MANDEL48_RECORD: the file the window writes its keys to
    bool sharp = true;                  // MANDEL48_SCALE (else nearest-neighbour all the way)
    bool blownUpShots = false;          // MANDEL48_SHOT_SCALE: a 1600 by 1200 copy beside each shot
    std::optional<LaneKernel> lanes;    // MANDEL48_LANES: unset for auto, nullptr for none
    PaceCosts pace{};                   // MANDEL48_PACE: fast, a model's name or iterations per second
    std::string paceName{kFastPace};
    bool softwareRenderer = false;  // MANDEL48_RENDERER
};

// The program reading the settings: the runner has no window, so the window's settings are not its.
enum class HostProgram { Viewer, Runner };

// Reads the program's settings from this process's environment. A value out of range gets one line on
// standard error, after the program's name, saying what is accepted and what is used instead.
HostSettings ReadHostSettings(std::string_view programName, HostProgram program = HostProgram::Viewer);

// One line on standard error when fewer threads count than the settings asked for.
void SayCountingThreads(std::string_view programName, int asked, int counting);

// The thread count a MANDEL48_THREADS value asks for, or nothing when it is not a number in range.
std::optional<int> ThreadsNamed(std::string_view value);
