#include "engine/lanes.h"

// In engine/lanes_avx2.cpp, the one file built for AVX2 and FMA.
void CountOnLanesAvx2(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);

// One build runs on every x86-64: the vector kernel only where the processor has what it needs.
LaneKernel VectorLaneKernel()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? CountOnLanesAvx2 : nullptr;
}
