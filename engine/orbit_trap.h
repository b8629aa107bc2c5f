#pragma once

// A region around an attracting cycle that the rounded iteration provably never leaves: once an orbit
// is inside, it can never escape, so its count is the limit, as a periodic orbit's is. Where c has an
// attracting fixed point or 2-cycle, the region is a disk around each point of the cycle, small enough
// that the exact map takes it inside the next disk by more than the six-byte roundings can move a
// value (their bound, |F(z) - (z² + c)| <= 2^-39 (2|z|² + |c.re| + |c.im|) + 2^-125, has twice the
// room of the reference's roundings: four to 64 bits and one to 40). For real c the real segment
// [-B, B] that z² + c maps into itself is such a region too, as z stays exactly real. The region is
// checked as boxes inside the disks (a box holding z proves z inside its disk), so that the check is
// four comparisons. Orbits are checked at fixed iterations (kFirstTrapCheck, then four times an
// octave), the same in every kernel, so that kernels hand orbits over at the same state; the region
// of a point is found once, at its first check, and a point without one is not checked again.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/extended.h"

struct OrbitTrap {
    // Up to two boxes, centre ± half-width on each axis; a box with negative half-widths holds nothing.
    double centreR[2];
    double centreI[2];
    double halfR[2];
    double halfI[2];
};

inline constexpr OrbitTrap kNoOrbitTrap{{0, 0}, {0, 0}, {-1, -1}, {-1, -1}};
inline constexpr int32_t kFirstTrapCheck = 128;

// The region for c as the iteration computes it (c's extended values), or kNoOrbitTrap.
OrbitTrap OrbitTrapOf(Extended cRe, Extended cIm);

inline bool HasOrbitTrap(const OrbitTrap& trap) { return trap.halfR[0] >= 0 || trap.halfR[1] >= 0; }

// A narrowed value, packed as the scalar kernel keeps it (engine/unpacked.h), as a double, exactly.
double NarrowedToDouble(uint64_t packed);

// Whether the narrowed z (held exactly as doubles) is inside the region.
inline bool InOrbitTrap(const OrbitTrap& trap, double zr, double zi)
{
    for (int box = 0; box < 2; ++box) {
        const double dr = zr - trap.centreR[box];
        const double di = zi - trap.centreI[box];
        if ((dr < 0 ? -dr : dr) <= trap.halfR[box] && (di < 0 ? -di : di) <= trap.halfI[box])
            return true;
    }
    return false;
}

// The orbits are checked at iteration 128 and then at every quarter of the iteration's power of two.
inline int64_t TrapCheckSpacing(int32_t n) { return std::bit_floor(static_cast<uint32_t>(n)) / 4; }

// The first iteration after n at which its orbit is checked.
inline int32_t NextTrapCheck(int32_t n)
{
    if (n < kFirstTrapCheck)
        return kFirstTrapCheck;
    const int64_t spacing = TrapCheckSpacing(n);
    return static_cast<int32_t>(std::min<int64_t>((n & ~(spacing - 1)) + spacing, INT32_MAX));
}
