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

std::size_t LiveChunks = 0;
unsigned ActiveGuards = 0;

// Chunk sizes are rounded up to this, which keeps every carved chunk aligned for ChunkHeader.
constexpr std::size_t Granule = alignof(ChunkHeader);
// Larger chunks are rare and come straight from the heap.
constexpr std::size_t LargestCarvedChunk = 4096;
constexpr std::size_t BlockBytes = 64 * 1024;
// The first granule of a block links it to the previously allocated block.
constexpr std::size_t BlockHeaderBytes = Granule;

// A chunk waiting on a free list: its first bytes link to the next chunk of the same size.
struct FreeChunk
{
    FreeChunk* next;
};

// The blocks and free lists of all carved chunks. Constant-initialised and trivially destructible,
// so it outlives every pool that frees chunks while the process ends.
struct ChunkArena
{
    std::array<FreeChunk*, LargestCarvedChunk / Granule + 1> freeLists{};
    unsigned char* blocks = nullptr; // the newest block; each block's header points to the older one
    unsigned char* cursor = nullptr; // the next uncarved byte of the newest block
    unsigned char* limit = nullptr;  // the end of the newest block
};

constinit ChunkArena Arena;

std::size_t RoundToGranule(std::size_t bytes)
{
    return (bytes + Granule - 1) / Granule * Granule;
}

// Starts a new block to carve from; throws std::bad_alloc when it cannot be had.
void AddBlock()
{
    auto* block = static_cast<unsigned char*>(std::malloc(BlockBytes));
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    *reinterpret_cast<unsigned char**>(block) = Arena.blocks;
    Arena.blocks = block;
    Arena.cursor = block + BlockHeaderBytes;
    Arena.limit = block + BlockBytes;
    // Uncarved memory is unusable until it is handed out.
    PoisonMemory(Arena.cursor, BlockBytes - BlockHeaderBytes);
}

// Returns every block to the heap and empties the free lists. No chunk may be alive.
void ReleaseBlocks()
{
    unsigned char* block = Arena.blocks;
    while (block != nullptr)
    {
        UnpoisonMemory(block, BlockBytes);
        unsigned char* older = *reinterpret_cast<unsigned char**>(block);
        std::free(block);
        block = older;
    }
    Arena = ChunkArena{};
}

} // namespace

void* ChunkAllocator::Allocate(std::size_t bytes)
{
    const std::size_t rounded = RoundToGranule(bytes);
    void* chunk;
    if (rounded > LargestCarvedChunk)
    {
        chunk = std::malloc(bytes);
        if (chunk == nullptr)
        {
            throw std::bad_alloc();
        }
    }
    else if (FreeChunk*& head = Arena.freeLists[rounded / Granule]; head != nullptr)
    {
        chunk = head;
        UnpoisonMemory(chunk, sizeof(FreeChunk));
        head = head->next;
        UnpoisonMemory(chunk, rounded);
    }
    else
    {
        if (static_cast<std::size_t>(Arena.limit - Arena.cursor) < rounded)
        {
            AddBlock();
        }
        chunk = Arena.cursor;
        Arena.cursor += rounded;
        UnpoisonMemory(chunk, rounded);
    }
    ++LiveChunks;
    return chunk;
}

void ChunkAllocator::Free(void* chunk, std::size_t bytes)
{
    // Pool chunks may still hold poisoned slots; hand the allocator clean memory.
    UnpoisonMemory(chunk, bytes);
    const std::size_t rounded = RoundToGranule(bytes);
    if (rounded > LargestCarvedChunk)
    {
        std::free(chunk);
    }
    else
    {
        FreeChunk*& head = Arena.freeLists[rounded / Granule];
        auto* freed = static_cast<FreeChunk*>(chunk);
        freed->next = head;
        head = freed;
        PoisonMemory(chunk, rounded);
    }
    if (--LiveChunks == 0 && ActiveGuards == 0)
    {
        ReleaseBlocks();
    }
}

std::size_t ChunkAllocator::LiveCount()
{
    return LiveChunks;
}

bool ChunkAllocator::IsCarved(std::size_t bytes)
{
    return RoundToGranule(bytes) <= LargestCarvedChunk;
}

void ChunkAllocator::FreeInBulk(std::size_t count)
{
    LiveChunks -= count;
    if (count != 0 && LiveChunks == 0 && ActiveGuards == 0)
    {
        ReleaseBlocks();
    }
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
    if (entries.count == Capacity)
    {
        throw std::length_error("too many parser pool classes");
    }
    entries.pools[entries.count++] = &pool;
}

void ParserPoolRegistry::Unregister(ParserMemoryPoolBase& pool)
{
    Entries& entries = Instance();
    for (std::size_t i = 0; i < entries.count; ++i)
    {
        if (entries.pools[i] == &pool)
        {
            entries.pools[i] = nullptr;
        }
    }
}

void ParserPoolRegistry::ReleaseAll()
{
    Entries& entries = Instance();
    for (std::size_t i = 0; i < entries.count; ++i)
    {
        if (entries.pools[i] != nullptr)
        {
            entries.pools[i]->ReleaseMemory();
        }
    }
}

std::size_t ParserPoolRegistry::Count()
{
    return Instance().count;
}

ParserInitialise::ParserInitialise()
{
    ++ActiveGuards;
}

ParserInitialise::~ParserInitialise()
{
    if (--ActiveGuards == 0)
    {
        ParserPoolRegistry::ReleaseAll();
        if (LiveChunks == 0)
        {
            ReleaseBlocks();
        }
    }
}

unsigned ParserInitialise::ActiveCount()
{
    return ActiveGuards;
}

} // namespace CppParser
