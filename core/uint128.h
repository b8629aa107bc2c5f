#pragma once

// The one 128-bit unsigned type of the arithmetic: exact products of two 64-bit significands and
// sums with guard bits. A compiler extension, hence the marker that keeps -Wpedantic quiet.

__extension__ typedef unsigned __int128 Uint128;
