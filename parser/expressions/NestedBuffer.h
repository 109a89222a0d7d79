// A per-thread pool of empty vectors leased one per nesting level, so that the evaluator's stacks
// need no allocation of their own per call.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace ExpressionEvaluation
{

// Buffers larger than this are released after use instead of being kept for the next call.
constexpr std::size_t KeptBufferCapacity = 1024;

// An empty vector of this thread kept between calls, one per nesting level (a symbol may evaluate
// an expression while another is being evaluated), so evaluations need no allocation of their own.
template <typename T> class NestedBuffer
{
public:
    NestedBuffer()
    {
        State& state = CurrentState();
        if (state.depth == state.buffers.size())
        {
            state.buffers.emplace_back();
        }
        mBuffer = &state.buffers[state.depth++];
        mBuffer->clear();
    }
    NestedBuffer(const NestedBuffer&) = delete;
    NestedBuffer& operator=(const NestedBuffer&) = delete;
    ~NestedBuffer()
    {
        if (mBuffer->capacity() > KeptBufferCapacity)
        {
            std::vector<T>().swap(*mBuffer);
        }
        --CurrentState().depth;
    }

    // The buffer, empty when the lease began.
    std::vector<T>& Get() { return *mBuffer; }

private:
    struct State
    {
        // A deque keeps the buffers in place while deeper levels are added.
        std::deque<std::vector<T>> buffers;
        std::size_t depth = 0;
    };

    static State& CurrentState()
    {
        thread_local State state;
        return state;
    }

    std::vector<T>* mBuffer;
};

} // namespace ExpressionEvaluation
