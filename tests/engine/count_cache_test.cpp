// The count cache on its own: scales named and named again, the table emptied when a picture could
// find it full (more than half used, or no free name), and counts found under their keys only.

#include <gtest/gtest.h>

#include <memory>

#include "core/extended.h"
#include "engine/count_cache.h"

namespace {

// Scales built here differ in their limit alone, so the tests also show that the limit is part of
// a scale's identity.
EscapeView Scale(int16_t limit) { return EscapeView{ExtendedFromInt(2), ExtendedFromInt(2), limit}; }

// GoogleTest builds a new fixture for each test, so every test starts with its own cache,
// allocated in SetUp before the first lookup.
struct CacheTest : testing::Test {
    std::unique_ptr<CountCache> cache = std::make_unique<CountCache>();
    void SetUp() override { AllocateCountCache(*cache); }

    void Store(uint64_t scale, int16_t column, int16_t row, int16_t count)
    {
        const uint64_t key = CountKey(scale, column, row);
        // StoreCount takes the probe of a lookup for the same key, so the lookup has to come
        // first, with no other store in between.
        StoreCount(*cache, key, FindCount(*cache, key), count);
    }

    bool Has(uint64_t scale, int16_t column, int16_t row)
    {
        return FindCount(*cache, CountKey(scale, column, row)).found;
    }
};

TEST_F(CacheTest, CountsAreFoundUnderTheirKeysOnly)
{
    const uint64_t scale = NameScale(*cache, Scale(100));
    Store(scale, -160, 0, 7);
    Store(scale, -32768, 32767, kEscapeOverflow);
    const CacheProbe found = FindCount(*cache, CountKey(scale, -160, 0));
    ASSERT_TRUE(found.found);
    EXPECT_EQ(found.count, 7);
    EXPECT_EQ(FindCount(*cache, CountKey(scale, -32768, 32767)).count, kEscapeOverflow);
    // Swapping column and row, or moving to the next scale name, has to miss.
    EXPECT_FALSE(Has(scale, 0, -160));
    EXPECT_FALSE(Has(scale + 1, -160, 0));
}

TEST_F(CacheTest, AScaleKeepsItsNameAcrossPictures)
{
    const uint64_t first = NameScale(*cache, Scale(100));
    const uint64_t second = NameScale(*cache, Scale(101));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    Store(first, 1, 1, 3);
    EXPECT_EQ(NameScale(*cache, Scale(100)), first);
    EXPECT_TRUE(Has(first, 1, 1)) << "naming a known scale keeps the counts";
}

TEST_F(CacheTest, ANewScaleWithNoFreeNameEmptiesTheCache)
{
    // Each new limit takes the next name, starting at 1, until all are in use.
    for (int16_t limit = 1; limit <= kCacheScales; ++limit)
        EXPECT_EQ(NameScale(*cache, Scale(limit)), static_cast<uint64_t>(limit));
    Store(kCacheScales, 5, 5, 9);
    EXPECT_EQ(NameScale(*cache, Scale(1000)), 1u) << "names start again";
    EXPECT_FALSE(Has(kCacheScales, 5, 5));
    EXPECT_EQ(cache->used, 0);
    // Name 1 now belongs to limit 1000. If limit 1 were still remembered, it would get its old
    // name 1 back.
    EXPECT_NE(NameScale(*cache, Scale(1)), 1u) << "the old scales are forgotten";
}

TEST_F(CacheTest, MoreThanHalfFullIsEmptiedWhenAPictureStarts)
{
    const uint64_t scale = NameScale(*cache, Scale(100));
    int stored = 0;
    // Both loops test the total, so filling stops in the middle of a column at exactly one entry
    // over half.
    for (int16_t column = -160; stored <= kCacheEntries / 2; ++column)
        for (int16_t row = 0; row < 2048 && stored <= kCacheEntries / 2; ++row, ++stored)
            Store(scale, column, row, 1);
    EXPECT_EQ(cache->used, kCacheEntries / 2 + 1);
    // Passing the half mark does not empty the table by itself; the counts last until the next
    // NameScale, which clears them even though this scale is already known.
    EXPECT_TRUE(Has(scale, -160, 0));
    EXPECT_EQ(NameScale(*cache, Scale(100)), 1u);
    EXPECT_FALSE(Has(scale, -160, 0));
    EXPECT_EQ(cache->used, 0);
}

TEST_F(CacheTest, HalfFullIsKept)
{
    const uint64_t scale = NameScale(*cache, Scale(100));
    int stored = 0;
    // The strict comparison stops at exactly half, the largest fill that NameScale leaves alone.
    for (int16_t column = -160; stored < kCacheEntries / 2; ++column)
        for (int16_t row = 0; row < 2048 && stored < kCacheEntries / 2; ++row, ++stored)
            Store(scale, column, row, 1);
    NameScale(*cache, Scale(100));
    EXPECT_TRUE(Has(scale, -160, 0));
}

}  // namespace
