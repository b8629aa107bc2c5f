#pragma once

// Counts kept across pictures, keyed by what a count depends on: the view's scale (its two widths
// and the limit) and the cut plane offsets (x - panX, y - panY), the row offset taken without its
// sign, since a row and its mirror image across the real axis count alike. So later passes, pans,
// Home and a zoom back to an earlier scale reuse what was counted.
//
// The table is allocated once, kCacheEntries entries of 8 bytes (4 MiB), open addressing, and names
// up to kCacheScales scales. It is emptied when a picture starts once more than half of its entries
// are in use or a new scale finds no free name, so a picture (at most 64,200 new entries) never finds
// it full. One thread at a time uses it: the renderer, as a picture starts, while the workers rest
// (during a picture the sample table holds its counts, and they are stored here when the next picture
// starts). Its memory comes zeroed from the system and untouched, so a page is faulted in only once a
// count lands on it: a run of one picture, whose counts no later picture wants, pays for none of them.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/fast_count.h"

inline constexpr int kCacheEntryBits = 19;
inline constexpr int kCacheEntries = 1 << kCacheEntryBits;
inline constexpr int kCacheScales = 63;

// Memory from calloc, given back with free.
struct FreeZeroed {
    void operator()(uint64_t* words) const { std::free(words); }
};
using ZeroedWords = std::unique_ptr<uint64_t[], FreeZeroed>;

// Entries: bit 63 set when used, the scale's name in bits 48 to 53, the column offset in 32 to 47, the
// row offset without sign in 16 to 31, the iterations (at most the limit, or kEscapeOverflow) in 0 to 15:
// the colour is their count mod 255, and the machine's clock is charged for each one.
struct CountCache {
    ZeroedWords entries;  // kCacheEntries
    int32_t used = 0;
    EscapeView scales[kCacheScales]{};
    int scaleCount = 0;
    // By scale, a bit for every column offset that has counts: a look-up elsewhere is skipped.
    ZeroedWords columnsSeen;  // kCacheScales times 1,024 words
};

void AllocateCountCache(CountCache& cache);

// Gives the cache's memory back; it serves no picture after.
void FreeCountCache(CountCache& cache);

// The scale's name (1 to kCacheScales), a new one if need be; empties the cache first when it is more
// than half full or has no free name. fresh tells whether the name is new, so the cache has no count
// of the scale yet.
uint64_t NameScale(CountCache& cache, const EscapeView& scale, bool* fresh = nullptr);

// The key of a sample: the scale's name and the two plane offsets (the row's without sign).
uint64_t CountKey(uint64_t scale, int16_t columnOffset, int16_t rowOffset);

// Where a lookup ended: the key's slot and its count, or the free slot where it would go.
struct CacheProbe {
    uint64_t slot;
    bool found;
    int16_t count;
};

CacheProbe FindCount(const CountCache& cache, uint64_t key);

// Brings the key's first slot towards the processor ahead of its look-up.
void PrefetchCount(const CountCache& cache, uint64_t key);

// Whether the cache may have counts of the scale at this column offset.
bool MayHaveColumn(const CountCache& cache, uint64_t scale, int16_t columnOffset);

// Puts the key's count in the probe's free slot, and notes its column offset as having counts.
void StoreCount(CountCache& cache, uint64_t key, CacheProbe probe, int16_t count);
