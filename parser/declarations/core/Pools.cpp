// The non-template parts of the parser storage: heap chunks with their process-wide count, the
// registry of pools and the ParserInitialise guard.
#include "parser/declarations/core/Pools.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace CppParser
{

namespace
{

std::size_t liveChunks = 0;
unsigned activeGuards = 0;

} // namespace

void* ChunkAllocator::Allocate(std::size_t bytes)
{
    void* chunk = std::malloc(bytes);
    if (chunk == nullptr)
        throw std::bad_alloc();
    ++liveChunks;
    return chunk;
}

void ChunkAllocator::Free(void* chunk, std::size_t bytes)
{
    // Pool chunks may still hold poisoned slots; hand the allocator clean memory.
    UnpoisonMemory(chunk, bytes);
    std::free(chunk);
    --liveChunks;
}

std::size_t ChunkAllocator::LiveCount()
{
    return liveChunks;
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
        ParserPoolRegistry::ReleaseAll();
}

unsigned ParserInitialise::ActiveCount()
{
    return activeGuards;
}

} // namespace CppParser
