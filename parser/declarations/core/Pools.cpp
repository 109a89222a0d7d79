// The non-template parts of the parser storage: heap chunks with their process-wide count, the
// registry of pools and the ParserInitialise guard.
//
// A parse allocates and releases hundreds of thousands of small chunks, so chunks are carved from
// large blocks and a freed chunk waits on a free list of its size for the next chunk of that size.
// The blocks go back to the heap as soon as no chunk is alive and no guard is active, or when the
// outermost guard ends with no chunk alive, so a finished parse keeps nothing.
#include "parser/declarations/core/Pools.h"

#include <array>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace CppParser
{

namespace
{

std::size_t liveChunks = 0;
unsigned activeGuards = 0;

// Chunk sizes are rounded up to this, which keeps every carved chunk aligned for ChunkHeader.
constexpr std::size_t kGranule = alignof(ChunkHeader);
// Larger chunks are rare and come straight from the heap.
constexpr std::size_t kLargestCarvedChunk = 4096;
constexpr std::size_t kBlockBytes = 64 * 1024;
// The first granule of a block links it to the previously allocated block.
constexpr std::size_t kBlockHeaderBytes = kGranule;

// A chunk waiting on a free list: its first bytes link to the next chunk of the same size.
struct FreeChunk
{
    FreeChunk* mNext;
};

// The blocks and free lists of all carved chunks. Constant-initialised and trivially destructible,
// so it outlives every pool that frees chunks while the process ends.
struct ChunkArena
{
    std::array<FreeChunk*, kLargestCarvedChunk / kGranule + 1> mFreeLists{};
    unsigned char* mBlocks = nullptr; // the newest block; each block's header points to the older one
    unsigned char* mCursor = nullptr; // the next uncarved byte of the newest block
    unsigned char* mLimit = nullptr;  // the end of the newest block
};

constinit ChunkArena arena;

std::size_t RoundToGranule(std::size_t bytes)
{
    return (bytes + kGranule - 1) / kGranule * kGranule;
}

// Starts a new block to carve from; throws std::bad_alloc when it cannot be had.
void AddBlock()
{
    auto* block = static_cast<unsigned char*>(std::malloc(kBlockBytes));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<unsigned char**>(block) = arena.mBlocks;
    arena.mBlocks = block;
    arena.mCursor = block + kBlockHeaderBytes;
    arena.mLimit = block + kBlockBytes;
    // Uncarved memory is unusable until it is handed out.
    PoisonMemory(arena.mCursor, kBlockBytes - kBlockHeaderBytes);
}

// Returns every block to the heap and empties the free lists. No chunk may be alive.
void ReleaseBlocks()
{
    unsigned char* block = arena.mBlocks;
    while (block != nullptr)
    {
        UnpoisonMemory(block, kBlockBytes);
        unsigned char* older = *reinterpret_cast<unsigned char**>(block);
        std::free(block);
        block = older;
    }
    arena = ChunkArena{};
}

} // namespace

void* ChunkAllocator::Allocate(std::size_t bytes)
{
    const std::size_t rounded = RoundToGranule(bytes);
    void* chunk;
    if (rounded > kLargestCarvedChunk)
    {
        chunk = std::malloc(bytes);
        if (chunk == nullptr)
            throw std::bad_alloc();
    }
    else if (FreeChunk*& head = arena.mFreeLists[rounded / kGranule]; head != nullptr)
    {
        chunk = head;
        UnpoisonMemory(chunk, sizeof(FreeChunk));
        head = head->mNext;
        UnpoisonMemory(chunk, rounded);
    }
    else
    {
        if (static_cast<std::size_t>(arena.mLimit - arena.mCursor) < rounded)
            AddBlock();
        chunk = arena.mCursor;
        arena.mCursor += rounded;
        UnpoisonMemory(chunk, rounded);
    }
    ++liveChunks;
    return chunk;
}

void ChunkAllocator::Free(void* chunk, std::size_t bytes)
{
    // Pool chunks may still hold poisoned slots; hand the allocator clean memory.
    UnpoisonMemory(chunk, bytes);
    const std::size_t rounded = RoundToGranule(bytes);
    if (rounded > kLargestCarvedChunk)
    {
        std::free(chunk);
    }
    else
    {
        FreeChunk*& head = arena.mFreeLists[rounded / kGranule];
        auto* freed = static_cast<FreeChunk*>(chunk);
        freed->mNext = head;
        head = freed;
        PoisonMemory(chunk, rounded);
    }
    if (--liveChunks == 0 && activeGuards == 0)
        ReleaseBlocks();
}

std::size_t ChunkAllocator::LiveCount()
{
    return liveChunks;
}

bool ChunkAllocator::IsCarved(std::size_t bytes)
{
    return RoundToGranule(bytes) <= kLargestCarvedChunk;
}

void ChunkAllocator::FreeInBulk(std::size_t count)
{
    liveChunks -= count;
    if (count != 0 && liveChunks == 0 && activeGuards == 0)
        ReleaseBlocks();
}

void ParserMemoryPoolBase::ThrowWrongObjectSize()
{
    throw std::logic_error("parser object allocated from the pool of another class");
}

ParserMemoryPoolBase::ParserMemoryPoolBase()
{
    ParserPoolRegistry::Register(*this);
}

ParserMemoryPoolBase::~ParserMemoryPoolBase()
{
    ParserPoolRegistry::Unregister(*this);
}

ParserPoolRegistry::Entries& ParserPoolRegistry::Instance()
{
    static Entries entries;
    return entries;
}

void ParserPoolRegistry::Register(ParserMemoryPoolBase& pool)
{
    Entries& entries = Instance();
    if (entries.mCount == kCapacity)
        throw std::length_error("too many parser pool classes");
    entries.mPools[entries.mCount++] = &pool;
}

void ParserPoolRegistry::Unregister(ParserMemoryPoolBase& pool)
{
    Entries& entries = Instance();
    for (std::size_t i = 0; i < entries.mCount; ++i)
    {
        if (entries.mPools[i] == &pool)
            entries.mPools[i] = nullptr;
    }
}

void ParserPoolRegistry::ReleaseAll()
{
    Entries& entries = Instance();
    for (std::size_t i = 0; i < entries.mCount; ++i)
    {
        if (entries.mPools[i] != nullptr)
            entries.mPools[i]->ReleaseMemory();
    }
}

std::size_t ParserPoolRegistry::Count()
{
    return Instance().mCount;
}

ParserInitialise::ParserInitialise()
{
    ++activeGuards;
}

ParserInitialise::~ParserInitialise()
{
    if (--activeGuards == 0)
    {
        ParserPoolRegistry::ReleaseAll();
        if (liveChunks == 0)
            ReleaseBlocks();
    }
}

unsigned ParserInitialise::ActiveCount()
{
    return activeGuards;
}

} // namespace CppParser
