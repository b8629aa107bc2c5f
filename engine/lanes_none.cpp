#include "engine/lanes.h"

// No vector kernel for this processor: the scalar kernel counts every point.
std::span<const NamedLaneKernel> LaneKernelsOfThisBuild() { return {}; }
