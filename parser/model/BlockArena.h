// The memory of a definition store: a bump allocator over blocks that grow to a fixed size and
// then stay at it, so that the unused end of the last block stays small however large the tree
// (a geometric growth would leave up to half of the memory unused at the end of a parse). Memory is
// given back only when the arena goes; a block a list gives up as it grows (a vector of a scope's
// members doubles a dozen times) is kept for the next request of its power-of-two size or, split in
// halves, of a smaller one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

namespace Vantrel::Parser
{

class BlockArena final : public std::pmr::memory_resource
{
public:
    BlockArena() = default;
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;
    ~BlockArena() override = default;

private:
    static constexpr std::size_t FirstBlockSize = std::size_t(64) << 10;
    static constexpr std::size_t LargestBlockSize = std::size_t(1) << 20;

    // The smallest and largest power-of-two sizes whose given-up blocks are reused.
    static constexpr std::size_t SmallestReusedShift = 3;
    static constexpr std::size_t LargestReusedShift = 24;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    // Keeps a block of a power-of-two size for reuse; other blocks stay unused until the arena goes.
    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
    // A kept block of 2^shift bytes aligned for `alignment`, split from a larger kept one when none
    // of that size fits; null when there is none.
    void* TakeKept(std::size_t shift, std::size_t alignment);
    void Keep(void* block, std::size_t shift);
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    std::vector<std::unique_ptr<std::byte[]>> mBlocks;
    std::byte* mNext = nullptr;
    std::byte* mEnd = nullptr;
    std::size_t mNextBlockSize = FirstBlockSize;
    // Per power-of-two size, the given-up blocks, each holding the address of the next.
    std::array<void*, LargestReusedShift + 1> mReusable{};
    // Bit n set when blocks of 2^n bytes are kept.
    std::uint32_t mKeptSizes = 0;
    static_assert(LargestReusedShift < 32, "one bit per kept size");
};

} // namespace Vantrel::Parser
