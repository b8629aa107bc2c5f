#include "engine/lanes.h"

// In engine/lanes_avx512.cpp and engine/lanes_avx2.cpp, the files built for those instruction sets.
void CountOnLanesAvx512(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);
void CountOnLanesAvx2(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);

// One build runs on every x86-64: each vector kernel only where the processor has what it needs.
std::span<const NamedLaneKernel> LaneKernelsOfThisBuild()
{
    static const NamedLaneKernel kernels[] = {
        {"avx512",
         __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") ? CountOnLanesAvx512 : nullptr},
        {"avx2", __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? CountOnLanesAvx2 : nullptr},
    };
    return kernels;
}
