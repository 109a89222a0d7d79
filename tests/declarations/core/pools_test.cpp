// Tests of the chunked queues and the parser pools: element order across chunk boundaries, the
// iterators' end marker, chunk reuse, the embedded first chunk of the lists, the pools' reuse order,
// the release of all memory by the guard, allocation failure and, under AddressSanitizer, the
// detection of a use after release.
#include "parser/declarations/core/LexicalParsers.h"
#include "parser/declarations/core/Parser.h"
#include "parser/declarations/core/Pools.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace CppParser
{
namespace
{

using Queue = ChunkedMemoryQueue<int, 16>;

// Walks the queue with the forward const iterator, so comparing the result checks both the stored
// values and the iterator's steps from chunk to chunk.
std::vector<int> Contents(const Queue& queue)
{
    std::vector<int> values;
    for (Queue::const_iterator it = queue.begin(); it != queue.end(); ++it)
    {
        values.push_back(*it);
    }
    return values;
}

// Appends 0 to count - 1. push_back returns a pointer to the new slot and the caller stores the
// value through it. In an empty queue each value then equals its position, which the order checks
// rely on.
void Fill(Queue& queue, int count)
{
    for (int i = 0; i < count; ++i)
    {
        *queue.push_back() = i;
    }
}

TEST(ChunkedMemoryQueueTest, KeepsOrderAcrossChunkBoundaries)
{
    struct Case
    {
        int count;
        // The expected number is the count divided by 16, rounded up: 16 elements still fit one
        // chunk and the 17th opens a second. An empty queue has no chunk at all.
        std::size_t chunks;
    } cases[] = {{0, 0}, {1, 1}, {15, 1}, {16, 1}, {17, 2}, {32, 2}, {33, 3}};
    for (const Case& c : cases)
    {
        Queue queue;
        Fill(queue, c.count);
        std::vector<int> expected;
        for (int i = 0; i < c.count; ++i)
        {
            expected.push_back(i);
        }
        EXPECT_EQ(Contents(queue), expected) << c.count;
        EXPECT_EQ(queue.size(), static_cast<unsigned>(c.count));
        EXPECT_EQ(queue.empty(), c.count == 0);
        EXPECT_EQ(queue.ChunkCount(), c.chunks) << c.count;
        // An empty queue has no last element, so rbegin may be dereferenced only here.
        if (c.count > 0)
        {
            EXPECT_EQ(*queue.rbegin(), c.count - 1);
        }
    }
}

TEST(ChunkedMemoryQueueTest, IteratorsServeStandardAlgorithms)
{
    Queue queue;
    // 20 elements fill one chunk and put 4 into a second, so the algorithms below have to cross a
    // boundary in both directions.
    Fill(queue, 20);
    const std::vector<int> copied(queue.begin(), queue.end());
    EXPECT_EQ(copied, Contents(queue));
    EXPECT_EQ(std::distance(queue.begin(), queue.end()), 20);
    const std::vector<int> reversed(queue.rbegin(), queue.rend());
    ASSERT_EQ(reversed.size(), 20u);
    EXPECT_EQ(reversed.front(), 19);
}

TEST(ChunkedMemoryQueueTest, EmptyQueueBeginEqualsEnd)
{
    Queue queue;
    EXPECT_TRUE(queue.begin() == queue.end());
    EXPECT_TRUE(queue.rbegin() == queue.rend());
    *queue.push_back() = 7;
    // The queue is empty again after having held an element, a different state from a queue that
    // was never filled, and begin must equal end here too.
    queue.pop_back();
    EXPECT_TRUE(queue.begin() == queue.end());
}

TEST(ChunkedMemoryQueueTest, OneElementRbeginDesignatesIt)
{
    Queue queue;
    int* slot = queue.push_back();
    *slot = 42;
    // Comparing addresses shows that rbegin refers to the slot itself and that push_back's pointer
    // remains valid.
    EXPECT_EQ(&*queue.rbegin(), slot);
    EXPECT_EQ(*queue.begin(), 42);
}

TEST(ChunkedMemoryQueueTest, IteratorOfAnEarlierStateStopsAtItsEndMarker)
{
    Queue queue;
    // 16 elements fill the first chunk exactly, so the element appended below goes into a second
    // chunk that did not exist when the iterator was made.
    Fill(queue, 16);
    Queue::const_iterator it = queue.begin();
    *queue.push_back() = 16; // appended after the iterator was made
    int seen = 0;
    // The loop compares with the end of the grown queue, yet it must stop after the 16 elements
    // present when the iterator was created.
    for (; it != queue.end(); ++it)
    {
        ++seen;
    }
    EXPECT_EQ(seen, 16);
}

TEST(ChunkedMemoryQueueTest, PopBackAcrossChunksAndReverseIteration)
{
    Queue queue;
    // 18 elements leave 16 and 17 in the second chunk. The two pops empty that chunk, and rbegin
    // then has to step back to 15, the last element of the first one.
    Fill(queue, 18);
    // pop_back returns a pointer to the removed element, which is read here before the queue is
    // changed again.
    EXPECT_EQ(*queue.pop_back(), 17);
    EXPECT_EQ(*queue.pop_back(), 16);
    EXPECT_EQ(*queue.rbegin(), 15);
    std::vector<int> backwards;
    for (Queue::const_reverse_iterator it = queue.rbegin(); it != queue.rend(); ++it)
    {
        backwards.push_back(*it);
    }
    ASSERT_EQ(backwards.size(), 16u);
    EXPECT_EQ(backwards.front(), 15);
    EXPECT_EQ(backwards.back(), 0);
}

TEST(ChunkedMemoryQueueTest, ClearKeepsChunksForRefill)
{
    Queue queue;
    Fill(queue, 40);
    // Counted after the first fill, so an equal count after the second one means that the three
    // chunks (16 + 16 + 8) were reused.
    const std::size_t live = ChunkAllocator::LiveCount();
    queue.clear();
    EXPECT_TRUE(queue.empty());
    Fill(queue, 40);
    EXPECT_EQ(ChunkAllocator::LiveCount(), live);
    EXPECT_EQ(queue.ChunkCount(), 3u);
    EXPECT_EQ(Contents(queue).back(), 39);
}

TEST(ChunkedMemoryQueueTest, DestructorFreesEveryChunk)
{
    const std::size_t live = ChunkAllocator::LiveCount();
    {
        Queue queue;
        Fill(queue, 50);
        // 50 elements need four chunks, since three hold only 48.
        EXPECT_EQ(ChunkAllocator::LiveCount(), live + 4);
    }
    EXPECT_EQ(ChunkAllocator::LiveCount(), live);
}

struct Huge
{
    // 2^44 bytes each, so a chunk of 16 asks for 2^48 bytes, more than an ordinary allocation can
    // supply. Only the size matters; no object of this type is created.
    unsigned char bytes[std::size_t(1) << 44];
};

TEST(ChunkedMemoryQueueTest, FailedChunkAllocationThrowsAndLeavesQueueUnchanged)
{
#if defined(VANTREL_PARSER_POOLS_ASAN)
    GTEST_SKIP() << "AddressSanitizer aborts on an allocation of this size instead of failing it";
#else
    ChunkedMemoryQueue<Huge, 16> queue;
    // The exception has to leave before the queue records a chunk or an element, as the two checks
    // after it confirm.
    EXPECT_THROW(queue.push_back(), std::bad_alloc);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.ChunkCount(), 0u);
#endif
}

// Words separated by blanks, one SymbolParser element each.
class WordList final : public PooledParser<WordList, ParserListBase<SymbolParser>>
{
protected:
    bool OnParse(const char16_t*& cursor) override { return ParseOneOrMore(cursor); }
};

// Each word is followed by a blank, the last one included, so Words(2) is "w w " and yields two
// elements.
std::u16string Words(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
    {
        text += u"w ";
    }
    return text;
}

TEST(ParserListBaseTest, AFullChunkOfElementsUsesOnlyTheEmbeddedChunk)
{
    ParserInitialise guard;
    constexpr int chunk = static_cast<int>(ParserListChunkElements);
    const std::u16string full = Words(chunk);
    const std::u16string oneMore = Words(chunk + 1);
    WordList list;
    const std::size_t before = ChunkAllocator::LiveCount();
    {
        // Warm the element pool so that only the list's own chunks are counted below.
        WordList warm;
        const char16_t* cursor = oneMore.c_str();
        ASSERT_TRUE(warm.Parse(cursor));
    }
    const std::size_t warmed = ChunkAllocator::LiveCount();
    ASSERT_GE(warmed, before);

    const char16_t* cursor = full.c_str();
    ASSERT_TRUE(list.Parse(cursor));
    EXPECT_EQ(list.size(), ParserListChunkElements);
    EXPECT_EQ(list.ChunkCount(), 1u);
    EXPECT_EQ(ChunkAllocator::LiveCount(), warmed);

    list.ResetMatch();
    cursor = oneMore.c_str();
    ASSERT_TRUE(list.Parse(cursor));
    EXPECT_EQ(list.size(), ParserListChunkElements + 1);
    EXPECT_EQ(list.ChunkCount(), 2u);
    EXPECT_EQ(ChunkAllocator::LiveCount(), warmed + 1);

    list.ResetMatch();
    EXPECT_TRUE(list.empty());
    const std::size_t emptied = ChunkAllocator::LiveCount();
    cursor = oneMore.c_str();
    ASSERT_TRUE(list.Parse(cursor));
    EXPECT_EQ(list.size(), ParserListChunkElements + 1);
    EXPECT_EQ(ChunkAllocator::LiveCount(), emptied) << "refill allocated";
}

TEST(ParserListBaseTest, ResetAndDestructionReturnElementsToTheirPool)
{
    ParserMemoryPool<SymbolParser>& pool = ParserMemoryPool<SymbolParser>::Instance();
    const std::size_t live = pool.LiveCount();
    const std::u16string text = Words(20);
    {
        WordList list;
        const char16_t* cursor = text.c_str();
        ASSERT_TRUE(list.Parse(cursor));
        EXPECT_EQ(pool.LiveCount(), live + 20);
        list.ResetMatch();
        EXPECT_EQ(pool.LiveCount(), live);
        cursor = text.c_str();
        // The list is left filled on purpose, so that its destructor, and not a reset, has to
        // return the 20 elements.
        ASSERT_TRUE(list.Parse(cursor));
    }
    EXPECT_EQ(pool.LiveCount(), live);
}

TEST(ParserMemoryPoolTest, ReusesMostRecentlyReleasedFirst)
{
    ParserInitialise guard;
    ChildSlot<SymbolParser> a = MakeChild<SymbolParser>();
    ChildSlot<SymbolParser> b = MakeChild<SymbolParser>();
    // The addresses are kept separately because the slots are null after the reset.
    const void* addressA = a.get();
    const void* addressB = b.get();
    a.reset();
    b.reset();
    ChildSlot<SymbolParser> first = MakeChild<SymbolParser>();
    ChildSlot<SymbolParser> second = MakeChild<SymbolParser>();
    // a was released first and b last, so the next object takes b's place and the one after it
    // a's.
    EXPECT_EQ(first.get(), addressB);
    EXPECT_EQ(second.get(), addressA);
}

TEST(ParserMemoryPoolTest, CarvesFourObjectsPerChunk)
{
    ParserInitialise guard;
    ParserMemoryPool<NumberParser>& pool = ParserMemoryPool<NumberParser>::Instance();
    // Starting without storage is what makes the chunk counts predictable; objects freed by
    // earlier tests would otherwise be handed out first.
    pool.ReleaseMemory();
    std::vector<ChildSlot<NumberParser>> objects;
    // Four objects share a chunk: the fifth opens the second and the ninth the third.
    const std::size_t expectedChunks[] = {1, 1, 1, 1, 2, 2, 2, 2, 3};
    for (std::size_t chunks : expectedChunks)
    {
        objects.push_back(MakeChild<NumberParser>());
        EXPECT_EQ(pool.StorageChunkCount(), chunks);
    }
    objects.clear();
    // Nine and not twelve: the three slots of the last chunk that were not handed out are not
    // counted as free.
    EXPECT_EQ(pool.FreeCount(), 9u);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(ParserInitialiseTest, FreesEveryPoolWhenTheOutermostGuardEnds)
{
    {
        ParserInitialise guard; // whatever earlier tests left in the pools goes now
    }
    const std::size_t live = ChunkAllocator::LiveCount();
    {
        ParserInitialise outer;
        EXPECT_EQ(ParserInitialise::ActiveCount(), 1u);
        ChildSlot<TemplateDefinitionParser> head;
        const char16_t* cursor = u"template <class T, int N> struct S;";
        ASSERT_TRUE(ParseChild(head, cursor));
        {
            ParserInitialise inner;
            EXPECT_EQ(ParserInitialise::ActiveCount(), 2u);
        }
        // The inner guard freed nothing: the tree is still readable.
        EXPECT_TRUE(head->IsTemplated());
        EXPECT_TRUE(head->GetTemplateParameters().GetValue() == u"class T, int N");
        EXPECT_GT(ChunkAllocator::LiveCount(), live);
        // The tree is released before the guard ends, because a pool that still has a live object
        // keeps its memory.
        head.reset();
        // Releasing an object returns it to the pool but frees no storage; that happens when the
        // outermost guard ends.
        EXPECT_GT(ParserMemoryPool<TemplateDefinitionParser>::Instance().StorageChunkCount(), 0u);
    }
    EXPECT_EQ(ParserInitialise::ActiveCount(), 0u);
    EXPECT_EQ(ChunkAllocator::LiveCount(), live);
    EXPECT_EQ(ParserMemoryPool<TemplateDefinitionParser>::Instance().StorageChunkCount(), 0u);
    EXPECT_EQ(ParserMemoryPool<TemplateDefinitionParser>::Instance().FreeCount(), 0u);
    EXPECT_EQ(ParserMemoryPool<BracketParser>::Instance().StorageChunkCount(), 0u);

    // The next allocation starts a new storage chunk.
    ChildSlot<TemplateDefinitionParser> again = MakeChild<TemplateDefinitionParser>();
    EXPECT_EQ(ParserMemoryPool<TemplateDefinitionParser>::Instance().StorageChunkCount(), 1u);
    again.reset();
    // When this guard ends at the close of the test, it frees the storage chunk that the
    // allocation above created.
    ParserInitialise cleanup;
}

TEST(ParserInitialiseTest, PoolWithALiveObjectKeepsItsMemory)
{
    ParserMemoryPool<SymbolParser>& pool = ParserMemoryPool<SymbolParser>::Instance();
    ChildSlot<SymbolParser> survivor; // declared before the guard, so destroyed after it
    {
        ParserInitialise guard;
        survivor = MakeChild<SymbolParser>();
        const char16_t* cursor = u"name";
        ASSERT_TRUE(survivor->Parse(cursor));
    }
    EXPECT_GT(pool.StorageChunkCount(), 0u);
    EXPECT_TRUE(survivor->GetMatch() == u"name");
    survivor.reset();
    // The pool must still hand out and take back objects after a guard has passed over it without
    // freeing its memory.
    ChildSlot<SymbolParser> next = MakeChild<SymbolParser>();
    next.reset();
    {
        ParserInitialise guard;
    }
    // With no live object left, the next outermost guard frees what the earlier one had to keep.
    EXPECT_EQ(pool.StorageChunkCount(), 0u);
    EXPECT_EQ(pool.FreeCount(), 0u);
}

TEST(ParserPoolRegistryTest, PoolsRegisterOnFirstUseWithinCapacity)
{
    const std::size_t before = ParserPoolRegistry::Count();
    // A type local to this test has a pool that nothing else can have used, so its registration
    // falls between the two counts.
    struct Fresh final : PooledParser<Fresh>
    {
        void OnResetMatch() override {}
        bool OnParse(const char16_t*&) override { return false; }
    };
    ChildSlot<Fresh> object = MakeChild<Fresh>();
    EXPECT_EQ(ParserPoolRegistry::Count(), before + 1);
    EXPECT_LE(ParserPoolRegistry::Count(), ParserPoolRegistry::Capacity);
}

#if defined(VANTREL_PARSER_POOLS_ASAN)
TEST(ParserMemoryPoolDeathTest, UseAfterReleaseIsReported)
{
    // The statement runs in a child process, so the abort by AddressSanitizer does not end the
    // test program. The volatile access keeps the compiler from dropping a read whose result is
    // unused.
    EXPECT_DEATH(
        {
            ChildSlot<SymbolParser> object = MakeChild<SymbolParser>();
            const volatile unsigned char* bytes = reinterpret_cast<const unsigned char*>(object.get());
            object.reset();
            [[maybe_unused]] unsigned char byte = bytes[sizeof(void*)];
        },
        "use-after-poison");
}

TEST(ParserMemoryPoolDeathTest, SlotsNotYetHandedOutAreUnusable)
{
    // Emptying the pool first makes the object the first one in a new chunk. The byte just behind
    // it then belongs to a slot that has not been handed out and must be reported as poisoned.
    EXPECT_DEATH(
        {
            ParserInitialise guard;
            ParserMemoryPool<StringLiteralParser>::Instance().ReleaseMemory();
            ChildSlot<StringLiteralParser> object = MakeChild<StringLiteralParser>();
            const volatile unsigned char* bytes = reinterpret_cast<const unsigned char*>(object.get());
            [[maybe_unused]] unsigned char byte = bytes[sizeof(StringLiteralParser)];
        },
        "use-after-poison");
}
#endif

TEST(ChunkAllocatorTest, ReusesAFreedChunkOfTheSameSizeAndCountsEveryChunk)
{
    const ParserInitialise guard;
    const std::size_t live = ChunkAllocator::LiveCount();
    // Small sizes are carved from blocks; the last size comes straight from the heap.
    for (const std::size_t bytes : {std::size_t{48}, std::size_t{100}, std::size_t{4096}, std::size_t{70000}})
    {
        void* first = ChunkAllocator::Allocate(bytes);
        void* second = ChunkAllocator::Allocate(bytes);
        EXPECT_NE(first, second);
        // The address must be suitably aligned for a ChunkHeader, whatever size was asked for.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % alignof(ChunkHeader), 0u);
        std::memset(first, 0xAB, bytes);
        std::memset(second, 0xCD, bytes);
        // The second chunk was filled after the first, so an intact last byte shows that the two
        // do not overlap.
        EXPECT_EQ(static_cast<unsigned char*>(first)[bytes - 1], 0xAB) << bytes;
        EXPECT_EQ(ChunkAllocator::LiveCount(), live + 2);
        ChunkAllocator::Free(first, bytes);
        void* again = ChunkAllocator::Allocate(bytes);
        // Only for carved sizes must the freed chunk come back at once; for the others the address
        // is up to the heap.
        if (ChunkAllocator::IsCarved(bytes))
        {
            EXPECT_EQ(again, first) << bytes;
        }
        // This frees the third allocation. It may have the address of first, which was already
        // freed and must not be freed again.
        ChunkAllocator::Free(again, bytes);
        ChunkAllocator::Free(second, bytes);
        EXPECT_EQ(ChunkAllocator::LiveCount(), live);
    }
}

} // namespace
} // namespace CppParser
