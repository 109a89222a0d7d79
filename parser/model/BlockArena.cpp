// The block arena of a definition store.
#include "parser/model/BlockArena.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace Vantrel::Parser
{

namespace
{

// The shift of `bytes` when it is a power of two in [2^smallest, 2^largest]; none (0) otherwise.
std::size_t ReusedShift(std::size_t bytes, std::size_t smallest, std::size_t largest)
{
    // Not std::has_single_bit: without a popcount instruction in the target it is a library call.
    if (bytes == 0 || (bytes & (bytes - 1)) != 0)
    {
        return 0;
    }
    const auto shift = static_cast<std::size_t>(std::countr_zero(bytes));
    return shift >= smallest && shift <= largest ? shift : 0;
}

} // namespace

void* BlockArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (const std::size_t shift = ReusedShift(bytes, SmallestReusedShift, LargestReusedShift); shift != 0)
    {
        if (void* kept = TakeKept(shift, alignment))
        {
            return kept;
        }
    }
    const auto aligned = [alignment](std::byte* p)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        return reinterpret_cast<std::byte*>((address + alignment - 1) & ~(std::uintptr_t(alignment) - 1));
    };
    std::byte* start = mNext == nullptr ? nullptr : aligned(mNext);
    if (start == nullptr || start + bytes > mEnd)
    {
        // A request larger than a quarter block gets a block of its own, so that the current block's
        // room is not lost to it.
        const std::size_t needed = bytes + alignment;
        if (needed > LargestBlockSize / 4)
        {
            mBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(needed));
            return aligned(mBlocks.back().get());
        }
        mBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(mNextBlockSize));
        mNext = mBlocks.back().get();
        mEnd = mNext + mNextBlockSize;
        if (mNextBlockSize < LargestBlockSize)
        {
            mNextBlockSize *= 2;
        }
        start = aligned(mNext);
    }
    mNext = start + bytes;
    return start;
}

void BlockArena::do_deallocate(void* block, std::size_t bytes, std::size_t)
{
    if (const std::size_t shift = ReusedShift(bytes, SmallestReusedShift, LargestReusedShift); shift != 0)
    {
        Keep(block, shift);
    }
}

void* BlockArena::TakeKept(std::size_t shift, std::size_t alignment)
{
    // The sizes from 2^shift up that have kept blocks, smallest first.
    for (std::uint32_t sizes = mKeptSizes & ~((std::uint32_t(1) << shift) - 1); sizes != 0;
         sizes &= sizes - 1)
    {
        const auto from = static_cast<std::size_t>(std::countr_zero(sizes));
        auto* block = static_cast<std::byte*>(mReusable[from]);
        // A kept block serves only a request it is aligned for (every list asks for its element's
        // alignment, so this nearly always holds).
        if (reinterpret_cast<std::uintptr_t>(block) % alignment != 0)
        {
            continue;
        }
        std::memcpy(&mReusable[from], block, sizeof(void*));
        if (mReusable[from] == nullptr)
        {
            mKeptSizes &= ~(std::uint32_t(1) << from);
        }
        // The request takes the first 2^shift bytes; the rest is kept as halves of falling size.
        for (std::size_t piece = from; piece > shift; --piece)
        {
            Keep(block + (std::size_t(1) << (piece - 1)), piece - 1);
        }
        return block;
    }
    return nullptr;
}

void BlockArena::Keep(void* block, std::size_t shift)
{
    std::memcpy(block, &mReusable[shift], sizeof(void*));
    mReusable[shift] = block;
    mKeptSizes |= std::uint32_t(1) << shift;
}

} // namespace Vantrel::Parser
