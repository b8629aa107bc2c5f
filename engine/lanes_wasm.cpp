#include "engine/lanes.h"

// In engine/lanes_simd128.cpp, the file built for WebAssembly's SIMD.
void CountOnLanesSimd128(LaneSet& lanes, const LaneSource& source, int16_t iterationLimit, LaneTally& tally);

std::span<const NamedLaneKernel> LaneKernelsOfThisBuild()
{
    static const NamedLaneKernel kernels[] = {{"simd128", CountOnLanesSimd128}};
    return kernels;
}
