#include "engine/count_cache.h"

namespace {

constexpr uint64_t kEntryUsed = uint64_t{1} << 63;
constexpr uint64_t kEntryCountMask = 0xFFFF;
constexpr uint64_t kCacheMask = kCacheEntries - 1;

void EmptyCache(CountCache& cache)
{
    for (auto& entry : cache.entries)
        entry.store(0, std::memory_order_relaxed);
    cache.used.store(0, std::memory_order_relaxed);
    cache.scaleCount = 0;
}

// Fibonacci hashing: the top kCacheEntryBits bits of the key times 2^64 divided by the golden ratio.
uint64_t CacheSlot(uint64_t key) { return (key * 0x9E3779B97F4A7C15) >> (64 - kCacheEntryBits); }

int16_t CountOf(uint64_t entry) { return static_cast<int16_t>(entry & kEntryCountMask); }

}  // namespace

void AllocateCountCache(CountCache& cache) { cache.entries = std::vector<std::atomic<uint64_t>>(kCacheEntries); }

uint64_t NameScale(CountCache& cache, const EscapeView& scale, bool* fresh)
{
    if (fresh != nullptr)
        *fresh = false;
    if (cache.used.load(std::memory_order_relaxed) > kCacheEntries / 2)
        EmptyCache(cache);
    for (int name = 0; name < cache.scaleCount; ++name)
        if (cache.scales[name] == scale)
            return static_cast<uint64_t>(name) + 1;
    if (cache.scaleCount == kCacheScales)
        EmptyCache(cache);
    if (fresh != nullptr)
        *fresh = true;
    cache.scales[cache.scaleCount++] = scale;
    return static_cast<uint64_t>(cache.scaleCount);
}

uint64_t CountKey(uint64_t scale, int16_t columnOffset, int16_t rowOffset)
{
    return kEntryUsed | scale << 48 | uint64_t{static_cast<uint16_t>(columnOffset)} << 32 |
        uint64_t{static_cast<uint16_t>(rowOffset)} << 16;
}

CacheProbe FindCount(const CountCache& cache, uint64_t key)
{
    uint64_t slot = CacheSlot(key);
    for (uint64_t entry = cache.entries[slot].load(std::memory_order_acquire); entry != 0;
         entry = cache.entries[slot].load(std::memory_order_acquire)) {
        if ((entry & ~kEntryCountMask) == key)
            return CacheProbe{slot, true, CountOf(entry)};
        slot = (slot + 1) & kCacheMask;
    }
    return CacheProbe{slot, false, 0};
}

bool StoreCount(CountCache& cache, uint64_t key, CacheProbe probe, int16_t count)
{
    const uint64_t counted = key | static_cast<uint16_t>(count);
    uint64_t entry = 0;
    for (uint64_t slot = probe.slot;; slot = (slot + 1) & kCacheMask) {
        if (cache.entries[slot].compare_exchange_strong(entry, counted, std::memory_order_acq_rel))
            return true;
        if ((entry & ~kEntryCountMask) == key)  // another thread counted it meanwhile
            return false;
        entry = 0;
    }
}
