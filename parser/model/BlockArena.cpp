// The block arena of a definition store.
#include "parser/model/BlockArena.h"

#include <cstdint>

namespace Vantrel::Parser
{

void* BlockArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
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

} // namespace Vantrel::Parser
