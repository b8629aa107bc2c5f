/*
 * Keeps 16-bit counts in a hash table, keyed by a scale and a column and row offset. NameScale
 * turns the scale into a small number, CountKey packs it with the offsets, FindCount looks the key
 * up, and after a miss StoreCount fills the slot where the probe ended. When NameScale empties the
 * table, names, keys and probes from before must no longer be used.
 */
#include "engine/count_cache.h"

#include <algorithm>
#include <new>

namespace {

constexpr uint64_t kEntryUsed = uint64_t{1} << 63;
constexpr uint64_t kEntryCountMask = 0xFFFF;
constexpr int kScaleShift = 48;
constexpr uint64_t kScaleMask = 0x3F;
constexpr int kColumnShift = 32;
constexpr uint64_t kCacheMask = kCacheEntries - 1;
constexpr size_t kColumnWords = 65536 / 64;  // a scale's bits, one per column offset

// The column bits may stay: with scaleCount at 0 each name is handed out anew, and NameScale
// clears its bits then.
void EmptyCache(CountCache& cache)
{
    std::fill(cache.entries.get(), cache.entries.get() + kCacheEntries, 0);
    cache.used = 0;
    cache.scaleCount = 0;
}

// Names start at 1, hence the subtraction. Offsets index as unsigned: -1 becomes 65535, bit 63 of
// word 1023.
size_t ColumnWord(uint64_t scale, int16_t columnOffset)
{
    return (scale - 1) * kColumnWords + static_cast<uint16_t>(columnOffset) / 64;
}

uint64_t ColumnBit(int16_t columnOffset) { return uint64_t{1} << (static_cast<uint16_t>(columnOffset) % 64); }

// Fibonacci hashing: the top kCacheEntryBits bits of the key times 2^64 divided by the golden ratio.
uint64_t CacheSlot(uint64_t key) { return (key * 0x9E3779B97F4A7C15) >> (64 - kCacheEntryBits); }

int16_t CountOf(uint64_t entry) { return static_cast<int16_t>(entry & kEntryCountMask); }

// Words the system hands over zeroed (calloc takes fresh pages as they are): a vector would write
// every one, faulting every page in at once.
ZeroedWords AllocateZeroed(size_t words)
{
    auto* memory = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
    if (memory == nullptr)
        throw std::bad_alloc();
    return ZeroedWords{memory};
}

}  // namespace

void AllocateCountCache(CountCache& cache)
{
    cache.entries = AllocateZeroed(kCacheEntries);
    cache.columnsSeen = AllocateZeroed(kCacheScales * kColumnWords);
}

void FreeCountCache(CountCache& cache)
{
    cache.entries.reset();
    cache.columnsSeen.reset();
}

uint64_t NameScale(CountCache& cache, const EscapeView& scale, bool* fresh)
{
    if (fresh != nullptr)
        *fresh = false;
    // Tested before the search, so even a known scale can be renamed here. Stores between two
    // calls must leave an empty slot, because FindCount stops only there or at a match.
    if (cache.used > kCacheEntries / 2)
        EmptyCache(cache);
    for (int name = 0; name < cache.scaleCount; ++name)
        if (cache.scales[name] == scale)
            return static_cast<uint64_t>(name) + 1;
    if (cache.scaleCount == kCacheScales)
        EmptyCache(cache);
    if (fresh != nullptr)
        *fresh = true;
    uint64_t* const first = cache.columnsSeen.get() + static_cast<size_t>(cache.scaleCount) * kColumnWords;
    std::fill(first, first + kColumnWords, 0);
    cache.scales[cache.scaleCount++] = scale;
    return static_cast<uint64_t>(cache.scaleCount);
}

// The unsigned casts keep a negative offset out of the fields above it: scale 1, column -1, row 2
// give 0x8001FFFF00020000, the low 16 bits left free for the count.
uint64_t CountKey(uint64_t scale, int16_t columnOffset, int16_t rowOffset)
{
    return kEntryUsed | scale << kScaleShift | uint64_t{static_cast<uint16_t>(columnOffset)} << kColumnShift |
        uint64_t{static_cast<uint16_t>(rowOffset)} << 16;
}

CacheProbe FindCount(const CountCache& cache, uint64_t key)
{
    uint64_t slot = CacheSlot(key);
    // Entries are never removed singly, so the first empty slot proves the key absent.
    for (uint64_t entry = cache.entries[slot]; entry != 0; entry = cache.entries[slot]) {
        if ((entry & ~kEntryCountMask) == key)
            return CacheProbe{slot, true, CountOf(entry)};
        slot = (slot + 1) & kCacheMask;
    }
    return CacheProbe{slot, false, 0};
}

void PrefetchCount(const CountCache& cache, uint64_t key) { __builtin_prefetch(&cache.entries[CacheSlot(key)]); }

// False means no count is stored for the column at this scale; true promises only some row.
bool MayHaveColumn(const CountCache& cache, uint64_t scale, int16_t columnOffset)
{
    return (cache.columnsSeen[ColumnWord(scale, columnOffset)] & ColumnBit(columnOffset)) != 0;
}

// The probe must be a miss for this same key, with no store or emptying since.
void StoreCount(CountCache& cache, uint64_t key, CacheProbe probe, int16_t count)
{
    cache.entries[probe.slot] = key | static_cast<uint16_t>(count);
    ++cache.used;
    const auto columnOffset = static_cast<int16_t>(key >> kColumnShift);
    cache.columnsSeen[ColumnWord((key >> kScaleShift) & kScaleMask, columnOffset)] |= ColumnBit(columnOffset);
}
