// A hash table from texts to small values for the interner and the registry, which a windows.h
// parse asks a few hundred thousand times: open addressing over one contiguous array of slots that
// hold the hash, the key and the value (24 bytes for a pointer value), so that a lookup reads one slot (one
// cache line) where a node-based table follows pointers to a node and to the key. The keys are views; their
// characters must outlive the table, and an empty key is never stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace Vantrel::Parser
{

// The hash of a text for the tables of names: four code units at a time, each step folding the
// full 128-bit product, so that every bit of the text reaches the low bits that pick a slot. The
// byte-wise hash of the standard library costs several times as much on the names of a parse.
inline std::size_t TextHash(std::u16string_view text)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    const auto fold = [](std::uint64_t a, std::uint64_t b)
    {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    };
    std::uint64_t hash = fold(text.size(), multiplier);
    const char16_t* p = text.data();
    std::size_t left = text.size();
    for (; left >= 4; left -= 4, p += 4)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof(word));
        hash = fold(hash ^ word, multiplier);
    }
    if (left != 0)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, p, left * sizeof(char16_t));
        hash = fold(hash ^ word, multiplier);
    }
    return static_cast<std::size_t>(hash);
}

template <class Value> class FlatTextMap
{
public:
    // The value stored under `key`; null when there is none.
    Value* Find(std::u16string_view key) { return FindHashed(key, Hash(key)); }
    const Value* Find(std::u16string_view key) const
    {
        return const_cast<FlatTextMap*>(this)->FindHashed(key, Hash(key));
    }
    // Stores `value` under `key`, which must be absent and not empty; gives the stored value.
    // std::length_error for a key of 2^32 code units or more.
    Value& Insert(std::u16string_view key, Value value)
    {
        if (key.size() > std::numeric_limits<std::uint32_t>::max())
        {
            throw std::length_error("FlatTextMap key too long");
        }
        if ((mCount + 1) * 4 > mSlots.size() * 3)
        {
            Grow();
        }
        const std::uint32_t hash = Hash(key);
        Slot& slot = EmptySlotFor(hash);
        slot = Slot{key.data(), static_cast<std::uint32_t>(key.size()), hash, value};
        ++mCount;
        return slot.value;
    }
    std::size_t Size() const { return mCount; }
    // Calls `visit(key, value)` for every entry, in no particular order.
    template <class Visit> void ForEach(const Visit& visit) const
    {
        for (const Slot& slot : mSlots)
        {
            if (slot.data != nullptr)
            {
                visit(std::u16string_view(slot.data, slot.size), slot.value);
            }
        }
    }

private:
    // The low half of the text hash is enough for the slot index of any table that fits in memory.
    struct Slot
    {
        // Null for an empty slot.
        const char16_t* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t hash = 0;
        Value value{};
    };

    static std::uint32_t Hash(std::u16string_view key) { return static_cast<std::uint32_t>(TextHash(key)); }

    Value* FindHashed(std::u16string_view key, std::uint32_t hash)
    {
        if (mSlots.empty())
        {
            return nullptr;
        }
        const std::size_t mask = mSlots.size() - 1;
        for (std::size_t index = hash & mask;; index = (index + 1) & mask)
        {
            Slot& slot = mSlots[index];
            if (slot.data == nullptr)
            {
                return nullptr;
            }
            if (slot.hash == hash && std::u16string_view(slot.data, slot.size) == key)
            {
                return &slot.value;
            }
        }
    }

    Slot& EmptySlotFor(std::uint32_t hash)
    {
        const std::size_t mask = mSlots.size() - 1;
        std::size_t index = hash & mask;
        while (mSlots[index].data != nullptr)
        {
            index = (index + 1) & mask;
        }
        return mSlots[index];
    }

    // Doubles the slots (at least 64) and places every entry again.
    void Grow()
    {
        std::vector<Slot> old(mSlots.empty() ? 64 : mSlots.size() * 2);
        old.swap(mSlots);
        for (const Slot& slot : old)
        {
            if (slot.data != nullptr)
            {
                EmptySlotFor(slot.hash) = slot;
            }
        }
    }

    std::vector<Slot> mSlots;
    std::size_t mCount = 0;
};

} // namespace Vantrel::Parser
