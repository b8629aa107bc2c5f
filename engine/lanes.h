#pragma once

// The escape count of several points at once, one point per vector lane, each lane with its own c
// and its own cycle detection; a lane whose point ends takes the next point at once, so the lanes
// stay full. Every count is the one EscapeIterationsOfPoint gives, bit for bit: a lane whose next
// step the vector arithmetic cannot decide for certain (a narrowing too close to its rounding
// boundary, a value near the bottom of the six-byte range, a sum of squares too close to 4) takes that
// one step in the scalar kernel, from the lane's state, and goes on in the vector; a point that could
// overflow the six-byte range is counted by the scalar kernel altogether.
//
// The points come from a source and their counts go back to it through its functions; the lanes keep
// their points between runs, so a caller may stop a run as soon as the count it waits for is in.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/extended.h"
#include "engine/fast_count.h"
#include "engine/orbit_trap.h"

inline constexpr int kLanes = 16;  // the most any kernel uses; a kernel with fewer leaves the rest idle

struct LanePoint {
    Extended cRe;
    Extended cIm;
    int32_t id;           // the caller's name for the point
    EscapeOrbit start{};  // where its orbit stands: at the beginning, but for tests
};

struct LaneSource {
    void* context;
    // The next point to count, or false when there is none for now (the run then ends once the lanes
    // are empty).
    bool (*take)(void* context, LanePoint& point);
    // A point's count (as EscapeIterationsOfPoint gives it) and where its orbit ended (as
    // ContinueEscapeIterations leaves it); true ends the run at once, the other lanes kept for the next.
    bool (*finish)(void* context, int32_t id, int32_t iterations, const EscapeOrbit& end);
    // Asked every few hundred steps: true ends the run at once, the points on the lanes given up (the
    // lanes may be run on later from where they last stood).
    bool (*stopped)(void* context);
    // Whether finish is given the whole orbit where it ended, or only its n (the rest left as at a
    // start), which spares packing four values for every point.
    bool wantsEnds = true;
};

// The lanes as the vector kernel keeps them. A value-initialised set is empty.
struct LaneSet {
    alignas(64) double zr[kLanes];
    alignas(64) double zi[kLanes];
    alignas(64) double crHigh[kLanes];  // c's 64 bits as a sum of two doubles
    alignas(64) double crLow[kLanes];
    alignas(64) double ciHigh[kLanes];
    alignas(64) double ciLow[kLanes];
    alignas(64) double savedR[kLanes];
    alignas(64) double savedI[kLanes];
    alignas(64) double n[kLanes];
    alignas(64) double nextSave[kLanes];
    alignas(64) double marginR[kLanes];  // c's share of the rounding margins
    alignas(64) double marginI[kLanes];
    Extended cRe[kLanes];
    Extended cIm[kLanes];
    OrbitTrap trap[kLanes];  // found at the lane's first check of its orbit
    int32_t id[kLanes];
    bool trapFound[kLanes];
    bool busy[kLanes];
};

// What the lanes did: iterations of ended points, how many of them the scalar kernel ran, and the
// vector's steps times the lanes each takes (busy or idle), so that their occupancy shows.
struct LaneTally {
    int64_t iterations = 0;
    int64_t scalarIterations = 0;
    int64_t laneSteps = 0;
};

// Counts points from the source on the lanes until the source has none and the lanes are empty, or
// finish asks to stop.
using LaneKernel = void (*)(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);

// A vector kernel of this build, by the name a front-end's setting uses. The table of them
// (LaneKernelsOfThisBuild, in the file of the build's processor) is the one list of lane sets: the
// lanes setting's message, the benchmarks and the tests read it.
struct NamedLaneKernel {
    const char* name;
    LaneKernel kernel;  // nullptr where this processor lacks what the kernel needs
};

// Every vector kernel this build has, widest first (none where the compiler targets no vector unit).
std::span<const NamedLaneKernel> LaneKernelsOfThisBuild();

// The kernel of that name, if this build has it (its kernel may be nullptr: the processor lacks it).
const NamedLaneKernel* LaneKernelNamed(std::string_view name);

// The name of a kernel of this build, or "none" for nullptr.
const char* LaneKernelName(LaneKernel kernel);

// The fastest vector kernel this processor runs, or nullptr where there is none (the scalar kernel
// counts). Where it runs more than one, each counts the same few points once, timed, when first asked:
// a processor that splits wide operations in two may run narrower lanes faster.
LaneKernel VectorLaneKernel();

// What a front-end's lanes setting asks for: "auto" (the fastest), "none" (the scalar kernel) or the name
// of a lane set.
struct LaneChoice {
    std::optional<LaneKernel> kernel;  // unset: the fastest
    std::string refusal;               // why the setting was not taken as it stands, or empty
};

// A lane set this build lacks, or this processor, is refused and auto taken instead.
LaneChoice ChooseLanes(std::string_view setting);
