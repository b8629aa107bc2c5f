#pragma once

// Runs a lane kernel over points a function gives, each count handed to another function as it ends.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lanes.h"

// Where a build has no lane set, the one name the lane tests take, so that they skip and say so.
inline constexpr const char* kNoLaneSet = "NoLaneSet";

// The lane sets a test runs on: the rows of this build's table, by name (a row the processor lacks
// skips), or kNoLaneSet.
inline std::vector<std::string> LaneSetsToTest()
{
    std::vector<std::string> names;
    for (const NamedLaneKernel& lanes : LaneKernelsOfThisBuild())
        names.emplace_back(lanes.name);
    if (names.empty())
        names.emplace_back(kNoLaneSet);
    return names;
}

// next(LanePoint&) gives a point or false when there are no more; done(id, iterations, end) takes a
// count and where the orbit ended.
// The tally grows as points end.
template <typename Next, typename Done>
void CountOnLanes(LaneKernel kernel, int16_t iterationLimit, LaneTally& tally, Next next, Done done)
{
    struct Calls {
        Next& next;
        Done& done;
    } calls{next, done};
    const LaneSource source{&calls,
                            [](void* context, LanePoint& point) { return static_cast<Calls*>(context)->next(point); },
                            [](void* context, int32_t id, int32_t iterations, const EscapeOrbit& end) {
                                static_cast<Calls*>(context)->done(id, iterations, end);
                                return false;
                            },
                            [](void*) { return false; }};
    LaneSet lanes{};
    kernel(lanes, source, iterationLimit, tally);
}
