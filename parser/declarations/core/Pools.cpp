// The non-template parts of the parser storage: heap chunks with their count, the registry of pools
// and the ParserInitialise guard, each the calling thread's own.
//
// A parse allocates and releases hundreds of thousands of small chunks, so chunks are carved from
// large blocks and a freed chunk waits on a free list of its size for the next chunk of that size.
// The blocks go back to the heap as soon as no chunk is alive and no guard is active, or when the
// outermost guard ends with no chunk alive, so a finished parse keeps nothing.
#include "parser/declarations/core/Pools.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace CppParser
{

namespace
{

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

// One free list per carved chunk size.
using FreeLists = std::array<FreeChunk*, LargestCarvedChunk / Granule + 1>;
// The free lists of an arena without blocks: all empty, and never written, since a chunk is freed
// onto a list only after a block was carved.
constinit FreeLists NoFreeLists{};

// The blocks and free lists of all carved chunks of a thread. The lists lie at the start of the
// oldest block, so that the thread-local part stays small: the fast thread-local model gives the
// whole thread-local block of the library room from a small reserve, which a library loaded late
// (into a Python interpreter, say) must fit in.
struct ChunkArena
{
    FreeLists* freeLists = &NoFreeLists;
    unsigned char* blocks = nullptr; // the newest block; each block's header points to the older one
    unsigned char* cursor = nullptr; // the next uncarved byte of the newest block
    unsigned char* limit = nullptr;  // the end of the newest block
};

// The chunks and guards of one thread. Constant-initialised and trivially destructible, so it
// outlives every pool that frees chunks while the thread ends.
struct ThreadChunks
{
    ChunkArena arena;
    std::size_t liveChunks = 0;
    unsigned activeGuards = 0;
};

VANTREL_PARSER_FAST_TLS constinit thread_local ThreadChunks Chunks;

// The calling thread's chunks.
ThreadChunks& ThisThreadChunks()
{
    return Chunks;
}

std::size_t RoundToGranule(std::size_t bytes)
{
    return (bytes + Granule - 1) / Granule * Granule;
}

// Starts a new block of `arena` to carve from; throws std::bad_alloc when it cannot be had.
void AddBlock(ChunkArena& arena)
{
    auto* block = static_cast<unsigned char*>(std::malloc(BlockBytes));
    if (block == nullptr)
    {
        throw std::bad_alloc();
    }
    const bool first = arena.blocks == nullptr;
    *reinterpret_cast<unsigned char**>(block) = arena.blocks;
    arena.blocks = block;
    arena.cursor = block + BlockHeaderBytes;
    arena.limit = block + BlockBytes;
    if (first)
    {
        arena.freeLists = new (arena.cursor) FreeLists{};
        arena.cursor += (sizeof(FreeLists) + Granule - 1) / Granule * Granule;
    }
    // Uncarved memory is unusable until it is handed out.
    PoisonMemory(arena.cursor, static_cast<std::size_t>(arena.limit - arena.cursor));
}

// Returns every block of `arena` to the heap and empties its free lists. No chunk may be alive.
void ReleaseBlocks(ChunkArena& arena)
{
    unsigned char* block = arena.blocks;
    while (block != nullptr)
    {
        UnpoisonMemory(block, BlockBytes);
        unsigned char* older = *reinterpret_cast<unsigned char**>(block);
        std::free(block);
        block = older;
    }
    arena = ChunkArena{};
}

} // namespace

void* ChunkAllocator::Allocate(std::size_t bytes)
{
    ThreadChunks& chunks = ThisThreadChunks();
    ChunkArena& arena = chunks.arena;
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
    else if (FreeChunk*& head = (*arena.freeLists)[rounded / Granule]; head != nullptr)
    {
        chunk = head;
        UnpoisonMemory(chunk, sizeof(FreeChunk));
        head = head->next;
        UnpoisonMemory(chunk, rounded);
    }
    else
    {
        if (static_cast<std::size_t>(arena.limit - arena.cursor) < rounded)
        {
            AddBlock(arena);
        }
        chunk = arena.cursor;
        arena.cursor += rounded;
        UnpoisonMemory(chunk, rounded);
    }
    ++chunks.liveChunks;
    return chunk;
}

void ChunkAllocator::Free(void* chunk, std::size_t bytes)
{
    ThreadChunks& chunks = ThisThreadChunks();
    // Pool chunks may still hold poisoned slots; hand the allocator clean memory.
    UnpoisonMemory(chunk, bytes);
    const std::size_t rounded = RoundToGranule(bytes);
    if (rounded > LargestCarvedChunk)
    {
        std::free(chunk);
    }
    else
    {
        FreeChunk*& head = (*chunks.arena.freeLists)[rounded / Granule];
        auto* freed = static_cast<FreeChunk*>(chunk);
        freed->next = head;
        head = freed;
        PoisonMemory(chunk, rounded);
    }
    if (--chunks.liveChunks == 0 && chunks.activeGuards == 0)
    {
        ReleaseBlocks(chunks.arena);
    }
}

std::size_t ChunkAllocator::LiveCount()
{
    return ThisThreadChunks().liveChunks;
}

bool ChunkAllocator::IsCarved(std::size_t bytes)
{
    return RoundToGranule(bytes) <= LargestCarvedChunk;
}

void ChunkAllocator::FreeInBulk(std::size_t count)
{
    ThreadChunks& chunks = ThisThreadChunks();
    chunks.liveChunks -= count;
    if (count != 0 && chunks.liveChunks == 0 && chunks.activeGuards == 0)
    {
        ReleaseBlocks(chunks.arena);
    }
}

void ParserMemoryPoolBase::ThrowWrongObjectSize()
{
    throw std::logic_error("parser object allocated from the pool of another class");
}

std::size_t ParserPoolRegistry::NextClassIndex()
{
    static std::atomic<std::size_t> next{0};
    const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
    if (index >= Capacity)
    {
        throw std::length_error("too many parser pool classes");
    }
    return index;
}

ParserPoolRegistry::~ParserPoolRegistry() = default;

ParserMemoryPoolBase& ParserPoolRegistry::Add(std::size_t index, std::unique_ptr<ParserMemoryPoolBase> pool)
{
    mOrder[mCount++] = index;
    mByClass[index] = std::move(pool);
    return *mByClass[index];
}

void ParserPoolRegistry::ReleaseAll()
{
    const ParserPoolRegistry& registry = PerThread<ParserPoolRegistry>::Get();
    for (std::size_t i = 0; i < registry.mCount; ++i)
    {
        registry.mByClass[registry.mOrder[i]]->ReleaseMemory();
    }
}

std::size_t ParserPoolRegistry::Count()
{
    return PerThread<ParserPoolRegistry>::Get().mCount;
}

ParserInitialise::ParserInitialise()
{
    ++ThisThreadChunks().activeGuards;
}

ParserInitialise::~ParserInitialise()
{
    ThreadChunks& chunks = ThisThreadChunks();
    if (--chunks.activeGuards == 0)
    {
        ParserPoolRegistry::ReleaseAll();
        if (chunks.liveChunks == 0)
        {
            ReleaseBlocks(chunks.arena);
        }
    }
}

unsigned ParserInitialise::ActiveCount()
{
    return ThisThreadChunks().activeGuards;
}

} // namespace CppParser
