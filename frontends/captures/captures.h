#pragma once

// The viewer's captures, numbered files in one folder: screenshots (PNG) of what the display shows, and
// movies (GIF) of what the window shows while they record. Graphics mode's screenshot is the indexed
// picture, as the headless runner writes it (with a 1600 by 1200 copy when asked); text mode's, the
// screen as drawn, without the cursor. Each file is written whole; what was written, or why not, goes
// to standard error.

#include <cstdint>
#include <optional>
#include <string>

#include "frontends/captures/movie.h"
#include "machine/machine.h"

struct Captures {
    std::optional<std::string> folder;  // MANDEL48_SHOTS; nothing or empty: the current folder
    bool blownUpShots = false;          // MANDEL48_SHOT_SCALE: a copy in the monitor's blocks too
    int nextShot = 1;
    int nextMovie = 1;
    // A movie being recorded: the screen's pictures as the window shows them, when it shows them.
    std::optional<FrameSink> movie = std::nullopt;
    std::string moviePath = {};
};

// Writes the next mandel48-NNNN.png, after the highest number in the folder.
void SaveScreenshot(const Machine& machine, const Palette& palette, Captures& captures);

// Starts a movie (its first frame what the machine shows at the moment) or writes the one recording;
// the movie then being recorded (empty: none). A folder that cannot be read starts none.
std::string StartOrStopMovie(Captures& captures, const Machine& machine, const Palette& palette, uint64_t nowMs);

// What the window shows now, for the movie being recorded; graphics mode only.
void RecordMovieFrame(Captures& captures, const Machine& display, uint64_t nowMs);
