#pragma once

// Runs a lane kernel over points a function gives, each count handed to another function as it ends.

#include <cstdint>

#include "engine/lanes.h"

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
