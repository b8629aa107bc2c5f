#pragma once

// The escape count of EscapeCount, to the same bits, made fast: what is constant per view (the two
// widths) and per point (c) is computed once with the same operations in the same order; the squares
// of the escape test are the ones the next iteration needs; the arithmetic runs on unpacked values;
// and an orbit that comes back to a state it has been in is periodic, or one found inside a region it
// can never leave (engine/orbit_trap.h), so it can never escape and its count is the limit. A value
// too large for six bytes is reported instead of ending the program, so that a worker thread can
// record it.

#include <cstdint>

#include "core/escape_count.h"
#include "core/extended.h"
#include "core/view.h"

// What a view gives every point it counts: its scale. Two views of one scale count alike at the same
// plane offsets, whatever their pans.
struct EscapeView {
    Extended widthX;  // xMax - xMin
    Extended widthY;  // yMax - yMin
    int16_t iterationLimit;
    bool operator==(const EscapeView&) const = default;
};

EscapeView SetUpEscapeView(const ViewState& view, int16_t iterationLimit);

// The point of the plane for a cut offset, ((width × offset) / 100), exactly as the iteration computes it.
Extended PlaneCoordinate(Extended width, int16_t planeOffset);

// The iterations for the point c = (cRe, cIm) as PlaneCoordinate gives it, or kEscapeOverflow.
int32_t EscapeIterationsOfPoint(Extended cRe, Extended cIm, int16_t iterationLimit);

// The cycle check compares each z with one saved z, saved again at iteration 1 and then every
// bit_floor(n + kSaveSpacingBase) >> kSaveSpacingShift iterations (every 4 up to 64, every 8 up to
// 192, ...): an orbit whose cycle of p states starts at iteration m is found by about the first save
// after m at least p after the one before, soon after m + p when m is large, as it is where orbits
// take long to settle. Saves as sparse as iterations 2^k - 1 find it up to m iterations later. Every
// kernel keeps this schedule, so that they hand orbits over at the same state.
inline constexpr int32_t kSaveSpacingBase = 64;
inline constexpr int kSaveSpacingShift = 4;

// Where an orbit stands after n iterations, all that its further course depends on, so that another
// kernel can hand a point over to this one and take it back. z and the saved z are narrowed values
// packed as PackedReal (engine/unpacked.h).
struct EscapeOrbit {
    uint64_t zr = 0;
    uint64_t zi = 0;
    uint64_t savedR = 0;
    uint64_t savedI = 0;
    int32_t n = 0;
    int32_t nextSave = 1;  // the iteration whose z is saved next
};

// The orbit has not ended within the steps asked for.
inline constexpr int32_t kEscapeRunning = -2;

// Runs the orbit of c on by at most `steps` iterations: the count EscapeIterationsOfPoint gives, or
// kEscapeRunning; either way the orbit is left where it stands (z of its last iteration, unless that
// overflowed).
int32_t ContinueEscapeIterations(EscapeOrbit& orbit, Extended cRe, Extended cIm, int16_t iterationLimit, int32_t steps);

// The number of iterations EscapeIterationsSoftware runs for the plane offsets (x - panX, y - panY cut
// to 16 bits), or kEscapeOverflow.
int32_t EscapeIterationsFast(const EscapeView& view, int16_t planeX, int16_t planeY);

// The colour index EscapeCount gives (0 to 254), or kEscapeOverflow.
int16_t EscapeCountFast(const EscapeView& view, int16_t planeX, int16_t planeY);
