// Storage of the declaration parser. ChunkedMemoryQueue is a growable sequence of fixed-size
// elements kept in linked chunks that never move and stay allocated when the sequence is emptied;
// it holds the elements of every parser list and is the storage of the pools. ParserMemoryPool is
// the pool of one parser class, recycling released objects most recent first; ParserInitialise is
// the guard that frees the memory of every pool when a parse ends.
//
// Every thread has pools, chunks and a registry of its own, so parses in different threads never
// meet: an object goes back to the pool of the thread that made it, and must be released on that
// thread. A thread that ends frees what its pools still hold.
//
// Element counts are fixed (16 per list chunk, 4 objects per pool chunk, 4 pointers per free-stack
// chunk); byte sizes follow from the real types. A chunk that cannot be allocated raises
// std::bad_alloc. Under AddressSanitizer released pool slots are poisoned, so a use after release
// is reported rather than hidden by the recycling.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_PARSER_POOLS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_PARSER_POOLS_ASAN 1
#endif
#endif
#if defined(VANTREL_PARSER_POOLS_ASAN)
#include <sanitizer/asan_interface.h>
#endif

// Thread-local variables read on the parser's hot paths use the initial-exec model: a read is one
// instruction instead of a call into the C library. The model takes their room from the small reserve
// the C library keeps for libraries loaded late, so they stay few and small: pointers, a flag and
// depth counters.
#if defined(__GNUC__)
#define VANTREL_PARSER_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define VANTREL_PARSER_FAST_TLS
#endif

namespace CppParser
{

// One object of T per thread, made on the thread's first use and destroyed when the thread ends;
// reached through one fast thread-local pointer. Not for use by the destructors of other
// thread-local objects, which may run after it is gone.
template <class T> class PerThread
{
public:
    // The calling thread's object.
    static T& Get()
    {
        T* object = Current;
        return object != nullptr ? *object : Make();
    }

private:
    // The object lives on the heap: the thread-local block of the library takes its room from a
    // small reserve (see VANTREL_PARSER_FAST_TLS), and T may be large.
    struct Owner
    {
        Owner() : object(std::make_unique<T>()) { Current = object.get(); }
        ~Owner() { Current = nullptr; }
        std::unique_ptr<T> object;
    };
    [[gnu::noinline]] static T& Make()
    {
        static thread_local Owner owner;
        return *owner.object;
    }
    VANTREL_PARSER_FAST_TLS static inline constinit thread_local T* Current = nullptr;
};

// Marks [p, p + size) as unusable (AddressSanitizer only; nothing otherwise).
inline void PoisonMemory([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t size)
{
#if defined(VANTREL_PARSER_POOLS_ASAN)
    ASAN_POISON_MEMORY_REGION(p, size);
#endif
}
// Marks [p, p + size) as usable again (AddressSanitizer only; nothing otherwise).
inline void UnpoisonMemory([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t size)
{
#if defined(VANTREL_PARSER_POOLS_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
}

// The header in front of the slots of every chunk. Aligned so that the slots after it are
// suitably aligned for any element type.
struct alignas(std::max_align_t) ChunkHeader
{
    ChunkHeader* next;
    ChunkHeader* previous;
    unsigned char* dataBegin; // the first slot: the byte after the header
    unsigned char* dataEnd;   // one past the last slot: the chunk's address plus its size
};

// Heap chunks of all queues of the calling thread. Allocate returns a chunk of `bytes` bytes or
// throws std::bad_alloc; never null. LiveCount is the number of chunks currently allocated by every
// queue of the thread. A chunk is freed on the thread that allocated it.
class ChunkAllocator
{
public:
    static void* Allocate(std::size_t bytes);
    static void Free(void* chunk, std::size_t bytes);
    static std::size_t LiveCount();
    // True when chunks of `bytes` bytes are carved from the allocator's blocks, so that they may be
    // given up in bulk.
    static bool IsCarved(std::size_t bytes);
    // Gives up `count` carved chunks without visiting them: their memory goes back to the heap with
    // the blocks, once no chunk is alive.
    static void FreeInBulk(std::size_t count);
};

// A sequence of trivially copyable elements in linked chunks of N elements. Slots never move, so
// their addresses stay valid until the chunks are freed; emptying keeps every chunk for reuse.
// The first chunk may be storage inside the owning object (see the constructor taking a buffer).
template <class T, std::size_t N> class ChunkedMemoryQueue
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "queue slots are raw memory: elements must be trivially copyable");
    static_assert(N > 0);

public:
    static constexpr std::size_t ElementsPerChunk = N;
    static constexpr std::size_t ChunkBytes = sizeof(ChunkHeader) + N * sizeof(T);

    // What both iterators share: the chunk and slot of the element they designate, the traits,
    // access and comparison. Derived supplies the step.
    template <class Derived> class SlotIterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const T& operator*() const { return *mSlot; }
        const T* operator->() const { return mSlot; }
        Derived operator++(int)
        {
            Derived before = static_cast<const Derived&>(*this);
            ++static_cast<Derived&>(*this);
            return before;
        }
        bool operator==(const SlotIterator& other) const
        {
            return mChunk == other.mChunk && mSlot == other.mSlot;
        }
        bool operator!=(const SlotIterator& other) const { return !(*this == other); }

    protected:
        SlotIterator() = default;
        SlotIterator(ChunkHeader* chunk, T* slot) : mChunk(chunk), mSlot(slot) {}
        ChunkHeader* mChunk = nullptr;
        T* mSlot = nullptr;
    };

    // Forward iteration from the first element to the element that was last when the iterator was
    // made; the end iterator has a null chunk and slot.
    class const_iterator : public SlotIterator<const_iterator>
    {
    public:
        const_iterator() = default;
        // Steps to the next element; past the end marker it becomes the end iterator.
        const_iterator& operator++();

    private:
        friend class ChunkedMemoryQueue;
        const_iterator(ChunkHeader* chunk, T* slot, ChunkHeader* endChunk, T* endSlot)
            : SlotIterator<const_iterator>(chunk, slot), mEndChunk(endChunk), mEndSlot(endSlot)
        {
        }
        ChunkHeader* mEndChunk = nullptr;
        T* mEndSlot = nullptr;
    };
    using iterator = const_iterator;

    // Backward iteration from the last element; the end has a null chunk and slot.
    class const_reverse_iterator : public SlotIterator<const_reverse_iterator>
    {
    public:
        const_reverse_iterator() = default;
        // Steps to the previous element; before the first it becomes the end.
        const_reverse_iterator& operator++();

    private:
        friend class ChunkedMemoryQueue;
        const_reverse_iterator(ChunkHeader* chunk, T* slot)
            : SlotIterator<const_reverse_iterator>(chunk, slot)
        {
        }
    };
    using reverse_iterator = const_reverse_iterator;

    // An empty queue that allocates its first chunk on the first push_back.
    ChunkedMemoryQueue() = default;
    // An empty queue whose first chunk is `firstChunk`: ChunkBytes bytes aligned for ChunkHeader,
    // owned by the caller, outliving the queue and never freed by it.
    explicit ChunkedMemoryQueue(void* firstChunk);
    // Frees every chunk except a first chunk that the queue does not own.
    ~ChunkedMemoryQueue();
    ChunkedMemoryQueue(const ChunkedMemoryQueue&) = delete;
    ChunkedMemoryQueue& operator=(const ChunkedMemoryQueue&) = delete;

    // Appends one slot and returns its address; the caller writes the element. Reuses a chunk kept
    // from an earlier fill before allocating; throws std::bad_alloc when a chunk cannot be had.
    T* push_back();
    // Removes the last element and returns the address of its slot. The queue must not be empty.
    T* pop_back();
    // Removes every element; the chunks stay for reuse.
    void clear();

    bool empty() const { return mCurrentSlot == nullptr; }
    std::uint32_t size() const { return mCount; }
    const_iterator begin() const;
    const_iterator end() const { return const_iterator(nullptr, nullptr, mCurrentChunk, mCurrentSlot); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(mCurrentChunk, mCurrentSlot); }
    const_reverse_iterator rend() const { return const_reverse_iterator(); }

    // Number of chunks in the chain, the caller's first chunk included.
    std::size_t ChunkCount() const;
    // Frees every owned chunk and empties the queue; a caller-owned first chunk is kept.
    void ReleaseChunks();
    // Like ReleaseChunks, but carved chunks are given up in bulk instead of one by one. Nothing may
    // refer to the queue's slots any more.
    void ReleaseChunksInBulk();

private:
    static T* Data(const ChunkHeader* chunk) { return reinterpret_cast<T*>(chunk->dataBegin); }
    static T* DataEnd(const ChunkHeader* chunk) { return reinterpret_cast<T*>(chunk->dataEnd); }
    static ChunkHeader* InitialiseChunk(void* memory);
    ChunkHeader* AppendChunk();

    ChunkHeader* mFirstChunk = nullptr;
    ChunkHeader* mLastChunk = nullptr;
    ChunkHeader* mCurrentChunk = nullptr;
    T* mCurrentSlot = nullptr;
    std::uint32_t mCount = 0;
    std::size_t mChunkCount = 0;
    bool mOwnsFirstChunk = true;
};

// The typed element access of the parser lists over a ChunkedMemoryQueue.
template <class T, std::size_t N> class chunked_queue : private ChunkedMemoryQueue<T, N>
{
    using Queue = ChunkedMemoryQueue<T, N>;

public:
    using Queue::ChunkBytes;
    using typename Queue::const_iterator;
    using typename Queue::const_reverse_iterator;
    using typename Queue::iterator;
    using typename Queue::reverse_iterator;

    chunked_queue() = default;
    // See ChunkedMemoryQueue(void*).
    explicit chunked_queue(void* firstChunk) : Queue(firstChunk) {}

    // Appends `value`; throws std::bad_alloc when a chunk cannot be had.
    void push_back(T value) { *Queue::push_back() = value; }
    // Removes and returns the last element. The queue must not be empty.
    T pop_back() { return *Queue::pop_back(); }
    // The last element. The queue must not be empty.
    const T& back() const { return *Queue::rbegin(); }

    using Queue::begin;
    using Queue::ChunkCount;
    using Queue::clear;
    using Queue::empty;
    using Queue::end;
    using Queue::rbegin;
    using Queue::rend;
    using Queue::size;
};

// The interface through which ParserInitialise frees every pool.
class ParserMemoryPoolBase
{
public:
    virtual ~ParserMemoryPoolBase() = default;
    // Frees all memory of the pool; keeps it while an object allocated from it is still alive.
    virtual void ReleaseMemory() = 0;

protected:
    ParserMemoryPoolBase() = default;
    ParserMemoryPoolBase(const ParserMemoryPoolBase&) = delete;
    ParserMemoryPoolBase& operator=(const ParserMemoryPoolBase&) = delete;
    // Throws std::logic_error: an object of another size was allocated from a pool.
    [[noreturn]] static void ThrowWrongObjectSize();
};

template <class T> class ParserMemoryPool;

// The calling thread's pools: one per pooled parser class, made and registered on its first use on
// the thread, in registration order, and destroyed when the thread ends.
class ParserPoolRegistry
{
public:
    // Pooled classes of the whole process; each has the same index in every thread's registry.
    static constexpr std::size_t Capacity = 150;

    ParserPoolRegistry() = default;
    ~ParserPoolRegistry();
    ParserPoolRegistry(const ParserPoolRegistry&) = delete;
    ParserPoolRegistry& operator=(const ParserPoolRegistry&) = delete;

    // The calling thread's pool of T; throws std::length_error when a class beyond the capacity
    // needs a pool.
    template <class T> static ParserMemoryPool<T>& PoolOf();
    // Calls ReleaseMemory on every pool of the calling thread in registration order.
    static void ReleaseAll();
    // Number of pools of the calling thread.
    static std::size_t Count();

private:
    // The next index of a pooled class; throws std::length_error beyond the capacity.
    static std::size_t NextClassIndex();
    // The index of T, taken on the first use of T in any thread.
    template <class T> static std::size_t ClassIndex()
    {
        static const std::size_t index = NextClassIndex();
        return index;
    }
    // Makes the calling thread's pool of T, whose class has the index `index`.
    template <class T> [[gnu::noinline]] static ParserMemoryPoolBase& AddPool(std::size_t index);
    // Takes `pool` as the pool of the class of index `index` and returns it.
    ParserMemoryPoolBase& Add(std::size_t index, std::unique_ptr<ParserMemoryPoolBase> pool);

    std::array<std::unique_ptr<ParserMemoryPoolBase>, Capacity> mByClass;
    // The class indexes of the pools in registration order.
    std::array<std::size_t, Capacity> mOrder{};
    std::size_t mCount = 0;
};

// Raw storage for one object of `Size` bytes and alignment `Align`.
template <std::size_t Size, std::size_t Align> struct alignas(Align) PoolSlot
{
    unsigned char bytes[Size];
};

// The calling thread's pool of the parser class T: objects are carved from chunks of four and
// released objects are reused most recent first. Reached only through the class-level allocation of
// PooledParser.
template <class T> class ParserMemoryPool final : public ParserMemoryPoolBase
{
public:
    using Slot = PoolSlot<sizeof(T), alignof(T)>;
    static constexpr std::size_t ObjectsPerChunk = 4;
    static constexpr std::size_t PointersPerFreeChunk = 4;

    // The calling thread's pool of T (ParserPoolRegistry::PoolOf).
    static ParserMemoryPool& Instance() { return ParserPoolRegistry::PoolOf<T>(); }

    // Memory for one T: the most recently released slot, else a new slot of the storage.
    // Throws std::bad_alloc when a chunk cannot be had, std::logic_error when `size` is not the
    // size of T (a class that derives from T without a pool of its own).
    void* Allocate(std::size_t size);
    // Takes back the memory of a destroyed T for reuse; it stays in the storage.
    void Release(void* object);
    // Frees every chunk of the storage and of the free stack, so that the next Allocate starts
    // afresh; does nothing while an object of the pool is still alive.
    void ReleaseMemory() override;

    // Objects handed out and not yet released.
    std::size_t LiveCount() const { return mLive; }
    // Released objects waiting for reuse.
    std::size_t FreeCount() const { return mFreeStack.size(); }
    // Chunks of object storage.
    std::size_t StorageChunkCount() const { return mStorage.ChunkCount(); }

    ~ParserMemoryPool() override = default;

private:
    friend class ParserPoolRegistry;
    ParserMemoryPool() = default;

    ChunkedMemoryQueue<Slot, ObjectsPerChunk> mStorage;
    ChunkedMemoryQueue<void*, PointersPerFreeChunk> mFreeStack;
    std::size_t mLive = 0;
};

// Held for the whole of a parse on each thread that parses; when the thread's outermost guard ends,
// every pool of the thread frees its memory. Every parser object allocated from a pool during the
// parse should be destroyed before that; a pool with an object still alive keeps its memory
// instead. Guards nest: an inner guard (a single declaration parsed while a parse is running) frees
// nothing. The guards of one thread free nothing of another.
class ParserInitialise
{
public:
    ParserInitialise();
    ~ParserInitialise();
    ParserInitialise(const ParserInitialise&) = delete;
    ParserInitialise& operator=(const ParserInitialise&) = delete;

    // Number of guards alive on the calling thread.
    static unsigned ActiveCount();
};

// ---- ChunkedMemoryQueue ----

template <class T, std::size_t N>
ChunkedMemoryQueue<T, N>::ChunkedMemoryQueue(void* firstChunk)
    : mFirstChunk(InitialiseChunk(firstChunk)), mLastChunk(mFirstChunk), mChunkCount(1),
      mOwnsFirstChunk(false)
{
}

template <class T, std::size_t N> ChunkedMemoryQueue<T, N>::~ChunkedMemoryQueue()
{
    ReleaseChunks();
}

template <class T, std::size_t N> ChunkHeader* ChunkedMemoryQueue<T, N>::InitialiseChunk(void* memory)
{
    auto* chunk = static_cast<ChunkHeader*>(memory);
    chunk->next = nullptr;
    chunk->previous = nullptr;
    chunk->dataBegin = static_cast<unsigned char*>(memory) + sizeof(ChunkHeader);
    chunk->dataEnd = static_cast<unsigned char*>(memory) + ChunkBytes;
    return chunk;
}

template <class T, std::size_t N> ChunkHeader* ChunkedMemoryQueue<T, N>::AppendChunk()
{
    ChunkHeader* chunk = InitialiseChunk(ChunkAllocator::Allocate(ChunkBytes));
    if (mLastChunk == nullptr)
    {
        mFirstChunk = chunk;
        mOwnsFirstChunk = true;
    }
    else
    {
        chunk->previous = mLastChunk;
        mLastChunk->next = chunk;
    }
    mLastChunk = chunk;
    ++mChunkCount;
    return chunk;
}

template <class T, std::size_t N> T* ChunkedMemoryQueue<T, N>::push_back()
{
    if (mFirstChunk == nullptr)
    {
        AppendChunk();
    }
    if (mCurrentChunk == nullptr)
    {
        mCurrentChunk = mFirstChunk;
        mCurrentSlot = Data(mFirstChunk);
    }
    else if (mCurrentSlot + 1 == DataEnd(mCurrentChunk))
    {
        // A chunk kept from an earlier fill comes first; a failed allocation leaves the queue as it was.
        ChunkHeader* next = mCurrentChunk->next != nullptr ? mCurrentChunk->next : AppendChunk();
        mCurrentChunk = next;
        mCurrentSlot = Data(next);
    }
    else
    {
        ++mCurrentSlot;
    }
    ++mCount;
    return mCurrentSlot;
}

template <class T, std::size_t N> T* ChunkedMemoryQueue<T, N>::pop_back()
{
    T* removed = mCurrentSlot;
    --mCount;
    if (mCurrentSlot == Data(mCurrentChunk))
    {
        mCurrentChunk = mCurrentChunk->previous;
        mCurrentSlot = mCurrentChunk != nullptr ? DataEnd(mCurrentChunk) - 1 : nullptr;
    }
    else
    {
        --mCurrentSlot;
    }
    return removed;
}

template <class T, std::size_t N> void ChunkedMemoryQueue<T, N>::clear()
{
    mCurrentChunk = nullptr;
    mCurrentSlot = nullptr;
    mCount = 0;
}

template <class T, std::size_t N>
typename ChunkedMemoryQueue<T, N>::const_iterator ChunkedMemoryQueue<T, N>::begin() const
{
    if (empty())
    {
        return end();
    }
    return const_iterator(mFirstChunk, Data(mFirstChunk), mCurrentChunk, mCurrentSlot);
}

template <class T, std::size_t N> std::size_t ChunkedMemoryQueue<T, N>::ChunkCount() const
{
    return mChunkCount;
}

template <class T, std::size_t N> void ChunkedMemoryQueue<T, N>::ReleaseChunks()
{
    ChunkHeader* chunk = mFirstChunk;
    if (chunk != nullptr && !mOwnsFirstChunk)
    {
        chunk = chunk->next;
        mFirstChunk->next = nullptr;
        mLastChunk = mFirstChunk;
    }
    else
    {
        mFirstChunk = nullptr;
        mLastChunk = nullptr;
    }
    while (chunk != nullptr)
    {
        ChunkHeader* next = chunk->next;
        ChunkAllocator::Free(chunk, ChunkBytes);
        chunk = next;
    }
    mChunkCount = mFirstChunk != nullptr ? 1 : 0;
    clear();
}

template <class T, std::size_t N> void ChunkedMemoryQueue<T, N>::ReleaseChunksInBulk()
{
    if (!ChunkAllocator::IsCarved(ChunkBytes))
    {
        ReleaseChunks();
        return;
    }
    const std::size_t owned = mOwnsFirstChunk ? mChunkCount : mChunkCount - 1;
    if (mOwnsFirstChunk)
    {
        mFirstChunk = nullptr;
        mLastChunk = nullptr;
        mChunkCount = 0;
    }
    else
    {
        mFirstChunk->next = nullptr;
        mLastChunk = mFirstChunk;
        mChunkCount = 1;
    }
    clear();
    ChunkAllocator::FreeInBulk(owned);
}

template <class T, std::size_t N>
typename ChunkedMemoryQueue<T, N>::const_iterator& ChunkedMemoryQueue<T, N>::const_iterator::operator++()
{
    if (this->mSlot == nullptr)
    {
        return *this;
    }
    ++this->mSlot;
    if (this->mChunk == this->mEndChunk && this->mSlot > this->mEndSlot)
    {
        this->mChunk = nullptr;
        this->mSlot = nullptr;
    }
    else if (this->mSlot == DataEnd(this->mChunk))
    {
        this->mChunk = this->mChunk->next;
        this->mSlot = Data(this->mChunk);
    }
    return *this;
}

template <class T, std::size_t N>
typename ChunkedMemoryQueue<T, N>::const_reverse_iterator&
ChunkedMemoryQueue<T, N>::const_reverse_iterator::operator++()
{
    if (this->mSlot == nullptr)
    {
        return *this;
    }
    if (this->mSlot == Data(this->mChunk))
    {
        this->mChunk = this->mChunk->previous;
        this->mSlot = this->mChunk != nullptr ? DataEnd(this->mChunk) - 1 : nullptr;
    }
    else
    {
        --this->mSlot;
    }
    return *this;
}

// ---- ParserMemoryPool ----

template <class T> inline ParserMemoryPool<T>& ParserPoolRegistry::PoolOf()
{
    const std::size_t index = ClassIndex<T>();
    ParserMemoryPoolBase* pool = PerThread<ParserPoolRegistry>::Get().mByClass[index].get();
    if (pool == nullptr) [[unlikely]]
    {
        pool = &AddPool<T>(index);
    }
    return static_cast<ParserMemoryPool<T>&>(*pool);
}

template <class T> ParserMemoryPoolBase& ParserPoolRegistry::AddPool(std::size_t index)
{
    return PerThread<ParserPoolRegistry>::Get().Add(
        index, std::unique_ptr<ParserMemoryPoolBase>(new ParserMemoryPool<T>()));
}

template <class T> void* ParserMemoryPool<T>::Allocate(std::size_t size)
{
    if (size != sizeof(T))
    {
        ThrowWrongObjectSize();
    }
    void* object;
    if (!mFreeStack.empty())
    {
        object = *mFreeStack.pop_back();
    }
    else
    {
        Slot* slot = mStorage.push_back();
        // The storage never shrinks, so its first slot of a chunk is the start of a new chunk, whose
        // slots are not handed out yet: keep them unusable until they are.
        if (mStorage.size() % ObjectsPerChunk == 1)
        {
            PoisonMemory(slot, ObjectsPerChunk * sizeof(Slot));
        }
        object = slot;
    }
    UnpoisonMemory(object, sizeof(Slot));
    ++mLive;
    return object;
}

template <class T> void ParserMemoryPool<T>::Release(void* object)
{
    if (object == nullptr)
    {
        return;
    }
    --mLive;
    PoisonMemory(object, sizeof(Slot));
    try
    {
        *mFreeStack.push_back() = object;
    }
    catch (const std::bad_alloc&)
    {
        // Release runs inside operator delete and must not throw; the slot is not reused but stays
        // in the storage, which ReleaseMemory frees.
    }
}

template <class T> void ParserMemoryPool<T>::ReleaseMemory()
{
    // An object still alive (destroyed after the guard by mistake) would point into freed memory
    // and, once destroyed, put a freed slot on the new free stack: keep everything until a later
    // release finds the pool unused.
    if (mLive != 0)
    {
        return;
    }
    // No object is alive, so no slot and no free-stack entry is referred to: skip visiting them.
    mStorage.ReleaseChunksInBulk();
    mFreeStack.ReleaseChunksInBulk();
}

} // namespace CppParser
