// The macro table of a preprocessor run: every name that a `#define` gave a definition, with its
// replacement text and parameters, and whether a `const int` row has been produced for the name.
// That mark outlives an `#undef`, since a name gets its declaration once per run. An object-like
// macro's entry also keeps the value the macro alone evaluates to, once decided (MacroValues),
// until its definition or one that the value depends on changes.
//
// Every word of every row is looked up here, so the table is an open-addressing hash over views
// into the loaded texts: a word that is no macro touches one or two slots of a compact array and
// allocates nothing.
#pragma once

#include "parser/text/Scanners.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace CppPreprocessor2
{

// One macro: its replacement text and, for a function-like macro, its parameter names. Both are
// views into texts that outlive the table.
struct MacroDefinition
{
    // The replacement text, trimmed of whitespace at both ends.
    Parsing::StringRange value;
    // The parameter names of a function-like macro (none for `#define F() x`). A variadic macro's
    // last one is `...`.
    std::vector<Parsing::StringRange> parameters;
    // The last parameter is `...`: the arguments after the named ones are `__VA_ARGS__`.
    bool variadic = false;
    // What a call of the macro cannot be expanded for (a GNU named variadic parameter `args...`,
    // `__VA_OPT__`, a `...` before the last parameter); empty when nothing.
    std::u16string_view refusal;
    // A parameter list follows the name, perhaps an empty one.
    bool functionLike = false;
    // Where the `#define` stands: the lowercased file name of its rows (kept by the run's file
    // cache; null for a definition made outside a row loop) and its 1-based line.
    const std::u16string* file = nullptr;
    std::uint32_t line = 0;

    bool IsFunctionLike() const { return functionLike; }
};

// The value an object-like macro alone evaluates to as a constant expression, as MacroValues
// decided it, kept in the macro's entry. It holds for as long as `generation` is the table's
// ValueGeneration(): redefining or removing a macro whose definition a kept value used starts a
// new generation, and the macro's own value goes with its definition.
struct MacroValueSlot
{
    // The generation the slot was filled in; 0 when it never was.
    std::uint32_t generation = 0;
    // `known` and `value` are the exact result; false when only expanding the macro tells.
    bool exact = false;
    // The macro has a value, `value`.
    bool known = false;
    // The macro's expansion, set in place of its name, acts as its value would (a lone number, or
    // a bracketed group).
    bool atomic = false;
    int value = 0;
    // What expanding the macro takes: the depth of nested expansions, their number and the length
    // of the result, each saturating.
    std::uint32_t levels = 0;
    std::uint32_t expansions = 0;
    std::uint32_t length = 0;
    // The last generation in which a kept value used this macro's definition.
    std::uint32_t usedIn = 0;
};

// A multiplicative hash over four code units at a time.
struct MacroNameHash
{
    std::size_t operator()(std::u16string_view name) const noexcept
    {
        constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
        std::uint64_t hash = name.size() * multiplier;
        const char16_t* p = name.data();
        std::size_t left = name.size();
        for (; left >= 4; p += 4, left -= 4)
        {
            std::uint64_t chunk;
            std::memcpy(&chunk, p, sizeof chunk);
            hash = (hash ^ chunk) * multiplier;
            hash ^= hash >> 29;
        }
        if (left != 0)
        {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, p, left * sizeof(char16_t));
            hash = (hash ^ chunk) * multiplier;
            hash ^= hash >> 29;
        }
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }
};

// The macros of one run, by case-sensitive name. Names and values are views into the row texts
// where they were defined; the file cache keeps those alive for the whole run.
class MacroTable
{
public:
    MacroTable();
    MacroTable(const MacroTable&) = delete;
    MacroTable& operator=(const MacroTable&) = delete;

    // The macro called `name`, or null. The pointer stays valid until the table changes.
    const MacroDefinition* Find(std::u16string_view name) const;
    bool Contains(std::u16string_view name) const { return Find(name) != nullptr; }
    // Defines `name`, replacing an earlier definition of it.
    void Set(std::u16string_view name, MacroDefinition definition);
    // Removes the definition of `name`; nothing happens when it is not defined.
    void Remove(std::u16string_view name);
    // The number of defined macros.
    std::size_t Size() const { return mDefined; }

    // True when a `const int` row has been produced for `name` in this run, whether or not the
    // name is defined now.
    bool IsConstantEmitted(std::u16string_view name) const;
    // Records that the `const int` row of `name` has been produced, by its definition in force.
    void MarkConstantEmitted(std::u16string_view name);

    // A macro of the table as the end of a run sees it.
    struct MacroState
    {
        std::u16string_view name;
        // Null when the name is kept only for its `const int` mark.
        const MacroDefinition* definition;
        // The place of the definition whose `const int` row was produced (file null when none).
        const std::u16string* constantFile;
        std::uint32_t constantLine;
    };
    // Every defined macro in the order its definition in force was made, then every name that has
    // a `const int` row but no definition now.
    std::vector<MacroState> States() const;

    // A defined macro with the slot of its kept value; both null when `name` is not defined.
    struct ValueLookup
    {
        const MacroDefinition* definition;
        MacroValueSlot* slot;
    };
    // The slot is the value cache of MacroValues: changing it is not a change of the table.
    ValueLookup FindWithValue(std::u16string_view name) const;
    // The generation in which kept values hold.
    std::uint32_t ValueGeneration() const { return mValueGeneration; }

private:
    struct Entry
    {
        std::u16string_view name;
        MacroDefinition definition;
        // False for a name kept only for its mark after an `#undef`.
        bool defined = false;
        bool constantEmitted = false;
        mutable MacroValueSlot valueSlot;
        // The number of the Set call that made the definition in force.
        std::uint64_t sequence = 0;
        // Where the definition whose `const int` row was produced stands.
        const std::u16string* constantFile = nullptr;
        std::uint32_t constantLine = 0;
    };
    // A slot of the hash array: the name's hash and 1 + the index of its entry, 0 when free.
    struct Slot
    {
        std::uint32_t hash = 0;
        std::uint32_t entry = 0;
    };

    // The slot that holds `name`, or the free slot where it would go.
    std::size_t SlotOf(std::u16string_view name, std::uint32_t hash) const;
    // The entry of `name`, or null.
    const Entry* FindEntry(std::u16string_view name) const;
    // The entry of `name`, made (undefined, unmarked) when there is none.
    Entry& EntryFor(std::u16string_view name);
    // Frees the slot `i` and its entry.
    void Erase(std::size_t i);
    void Grow();
    // The definition of `entry`, defined now, changes or goes: its kept value goes with it, and
    // every value kept in this generation when one of them used it.
    void DropValue(Entry& entry);

    std::vector<Slot> mSlots;
    std::vector<Entry> mEntries;
    std::vector<std::uint32_t> mFreeEntries;
    // Slots taken, undefined but marked names included.
    std::size_t mUsed = 0;
    std::size_t mDefined = 0;
    std::uint32_t mValueGeneration = 1;
    std::uint64_t mSequence = 0;
};

// The lookups run for every word of every row, so they are inline.

inline std::size_t MacroTable::SlotOf(std::u16string_view name, std::uint32_t hash) const
{
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = mSlots[i];
        if (slot.entry == 0)
        {
            return i;
        }
        if (slot.hash == hash)
        {
            const std::u16string_view stored = mEntries[slot.entry - 1].name;
            if (stored.size() == name.size() &&
                std::memcmp(stored.data(), name.data(), name.size() * sizeof(char16_t)) == 0)
            {
                return i;
            }
        }
    }
}

inline const MacroTable::Entry* MacroTable::FindEntry(std::u16string_view name) const
{
    const Slot& slot = mSlots[SlotOf(name, static_cast<std::uint32_t>(MacroNameHash()(name)))];
    return slot.entry == 0 ? nullptr : &mEntries[slot.entry - 1];
}

inline const MacroDefinition* MacroTable::Find(std::u16string_view name) const
{
    const Entry* entry = FindEntry(name);
    return entry != nullptr && entry->defined ? &entry->definition : nullptr;
}

inline MacroTable::ValueLookup MacroTable::FindWithValue(std::u16string_view name) const
{
    const Entry* entry = FindEntry(name);
    return entry != nullptr && entry->defined ? ValueLookup{&entry->definition, &entry->valueSlot}
                                              : ValueLookup{nullptr, nullptr};
}

// True when a `(` after `name` opens a call: `name` is a function-like macro, or an object-like one
// whose value ends in the name of one (`#define ALIAS INNER`), which the rescan takes the `(` to.
bool NameTakesArguments(const MacroTable& table, std::u16string_view name);

} // namespace CppPreprocessor2
