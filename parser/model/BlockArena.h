// The memory of a definition store: a bump allocator over blocks that grow to a fixed size and
// then stay at it, so that the unused end of the last block stays small however large the tree
// (a geometric growth would leave up to half of the memory unused at the end of a parse). Memory is
// given back only when the arena goes.
#pragma once

#include <cstddef>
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

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    // Nothing is given back before the arena goes.
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    std::vector<std::unique_ptr<std::byte[]>> mBlocks;
    std::byte* mNext = nullptr;
    std::byte* mEnd = nullptr;
    std::size_t mNextBlockSize = FirstBlockSize;
};

} // namespace Vantrel::Parser
