// The memory of a store's lists: blocks that growing lists give up are used again, whole or split
// for smaller requests, without ever overlapping a live block or missing the alignment of the
// request.
#include "parser/model/DefinitionStore.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory_resource>

namespace
{

using namespace Vantrel::Parser;

TEST(ArenaTest, ListsThatGrowSideBySideKeepTheirContents)
{
    const auto store = DefinitionStore::Create();
    // Interleaved growth: each list takes blocks the other has given up.
    std::pmr::vector<std::int64_t> first(store->Resource());
    std::pmr::vector<std::int64_t> second(store->Resource());
    std::pmr::vector<std::int32_t> third(store->Resource());
    for (std::int64_t i = 0; i < 5000; ++i)
    {
        first.push_back(i);
        second.push_back(-i);
        third.push_back(static_cast<std::int32_t>(i * 3));
    }
    for (std::int64_t i = 0; i < 5000; ++i)
    {
        ASSERT_EQ(first[i], i);
        ASSERT_EQ(second[i], -i);
        ASSERT_EQ(third[i], i * 3);
    }
}

TEST(ArenaTest, AGivenUpBlockIsUsedAgainOnlyWhereItsAlignmentFits)
{
    const auto store = DefinitionStore::Create();
    std::pmr::memory_resource& arena = *store->Resource();
    void* block = arena.allocate(64, 8);
    arena.deallocate(block, 64, 8);
    EXPECT_EQ(arena.allocate(64, 8), block);

    // A block that is only 8-aligned is not given for a request that needs 64; it waits for one
    // that it fits.
    void* narrow = nullptr;
    do
    {
        static_cast<void>(arena.allocate(8, 8));
        narrow = arena.allocate(64, 8);
    } while (reinterpret_cast<std::uintptr_t>(narrow) % 64 == 0);
    arena.deallocate(narrow, 64, 8);
    void* wide = arena.allocate(64, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
    EXPECT_NE(wide, narrow);
    EXPECT_EQ(arena.allocate(64, 8), narrow);
}

TEST(ArenaTest, ALargerGivenUpBlockIsSplitForSmallerRequests)
{
    const auto store = DefinitionStore::Create();
    std::pmr::memory_resource& arena = *store->Resource();
    auto* block = static_cast<std::byte*>(arena.allocate(256, 16));
    arena.deallocate(block, 256, 16);
    // The first request takes the front; the halves behind it serve the next ones, without overlap.
    EXPECT_EQ(arena.allocate(32, 8), block);
    EXPECT_EQ(arena.allocate(128, 16), block + 128);
    EXPECT_EQ(arena.allocate(64, 8), block + 64);
    EXPECT_EQ(arena.allocate(32, 8), block + 32);
    // Used up: the next request comes from fresh memory.
    auto* fresh = static_cast<std::byte*>(arena.allocate(32, 8));
    EXPECT_TRUE(fresh < block || fresh >= block + 256);
}

} // namespace
