// The macro table: an open-addressing hash array of slots that index a vector of entries, with
// linear probing, at most half of the slots taken, and backward-shift deletion so that no
// tombstones slow the lookups down.
#include "parser/preprocessor/MacroTable.h"

#include <algorithm>
#include <utility>

namespace CppPreprocessor2
{
namespace
{

std::uint32_t HashOf(std::u16string_view name)
{
    return static_cast<std::uint32_t>(MacroNameHash()(name));
}

bool SameText(const std::vector<Parsing::StringRange>& a, const std::vector<Parsing::StringRange>& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].View() != b[i].View())
        {
            return false;
        }
    }
    return true;
}

// Both define the macro alike.
bool SameDefinition(const MacroDefinition& a, const MacroDefinition& b)
{
    return a.functionLike == b.functionLike && a.value.View() == b.value.View() &&
           SameText(a.parameters, b.parameters);
}

bool StartsWithDigit(std::u16string_view name)
{
    return !name.empty() && name.front() >= u'0' && name.front() <= u'9';
}

} // namespace

MacroTable::MacroTable() : mSlots(1024) {}

MacroTable::Entry& MacroTable::EntryFor(std::u16string_view name)
{
    const std::uint32_t hash = HashOf(name);
    std::size_t i = SlotOf(name, hash);
    if (mSlots[i].entry != 0)
    {
        return mEntries[mSlots[i].entry - 1];
    }
    // At most half of the slots are taken, so that a miss ends after a slot or two.
    if ((mUsed + 1) * 2 > mSlots.size())
    {
        Grow();
        i = SlotOf(name, hash);
    }
    std::uint32_t entry;
    if (mFreeEntries.empty())
    {
        mEntries.push_back(Entry{name, {}, false, false, {}, 0, nullptr, 0});
        entry = static_cast<std::uint32_t>(mEntries.size());
    }
    else
    {
        entry = mFreeEntries.back();
        mFreeEntries.pop_back();
        mEntries[entry - 1] = Entry{name, {}, false, false, {}, 0, nullptr, 0};
    }
    mSlots[i] = Slot{hash, entry};
    ++mUsed;
    return mEntries[entry - 1];
}

void MacroTable::Set(std::u16string_view name, MacroDefinition definition)
{
    Entry& entry = EntryFor(name);
    if (entry.defined)
    {
        // A header that repeats a definition changes no value.
        if (!SameDefinition(entry.definition, definition))
        {
            DropValue(entry);
        }
    }
    else
    {
        entry.defined = true;
        entry.valueSlot = MacroValueSlot{};
        ++mDefined;
        // A kept value holds only where every name in it is a macro; but a number is looked up
        // like a name, and `#define 1 2` would change what `1` means.
        if (StartsWithDigit(name))
        {
            ++mValueGeneration;
        }
    }
    entry.definition = std::move(definition);
    entry.sequence = ++mSequence;
}

void MacroTable::DropValue(Entry& entry)
{
    if (entry.valueSlot.usedIn == mValueGeneration)
    {
        ++mValueGeneration;
    }
    entry.valueSlot = MacroValueSlot{};
}

void MacroTable::Remove(std::u16string_view name)
{
    const std::size_t i = SlotOf(name, HashOf(name));
    if (mSlots[i].entry == 0)
    {
        return;
    }
    Entry& entry = mEntries[mSlots[i].entry - 1];
    if (!entry.defined)
    {
        return;
    }
    --mDefined;
    DropValue(entry);
    if (entry.constantEmitted)
    {
        // The name keeps its mark: `#define X 1`, `#undef X`, `#define X 2` declares X once.
        entry.defined = false;
        entry.definition = MacroDefinition{};
        return;
    }
    Erase(i);
}

bool MacroTable::IsConstantEmitted(std::u16string_view name) const
{
    const Entry* entry = FindEntry(name);
    return entry != nullptr && entry->constantEmitted;
}

void MacroTable::MarkConstantEmitted(std::u16string_view name)
{
    Entry& entry = EntryFor(name);
    entry.constantEmitted = true;
    entry.constantFile = entry.definition.file;
    entry.constantLine = entry.definition.line;
}

std::vector<MacroTable::MacroState> MacroTable::States() const
{
    std::vector<const Entry*> defined;
    std::vector<MacroState> states;
    defined.reserve(mDefined);
    for (const Entry& entry : mEntries)
    {
        if (entry.defined)
        {
            defined.push_back(&entry);
        }
    }
    std::sort(defined.begin(), defined.end(),
              [](const Entry* a, const Entry* b) { return a->sequence < b->sequence; });
    states.reserve(defined.size());
    for (const Entry* entry : defined)
    {
        states.push_back({entry->name, &entry->definition, entry->constantFile, entry->constantLine});
    }
    for (const Entry& entry : mEntries)
    {
        if (!entry.defined && entry.constantEmitted)
        {
            states.push_back({entry.name, nullptr, entry.constantFile, entry.constantLine});
        }
    }
    return states;
}

void MacroTable::Erase(std::size_t i)
{
    const std::uint32_t entry = mSlots[i].entry;
    mEntries[entry - 1] = Entry{};
    mFreeEntries.push_back(entry);
    --mUsed;
    // Backward-shift deletion: move up every later slot of the probe run that may live in the
    // hole, so that no lookup stops early at it.
    const std::size_t mask = mSlots.size() - 1;
    for (std::size_t j = (i + 1) & mask; mSlots[j].entry != 0; j = (j + 1) & mask)
    {
        const std::size_t home = mSlots[j].hash & mask;
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between)
        {
            mSlots[i] = mSlots[j];
            i = j;
        }
    }
    mSlots[i] = Slot{};
}

void MacroTable::Grow()
{
    std::vector<Slot> old(mSlots.size() * 2);
    old.swap(mSlots);
    const std::size_t mask = mSlots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.entry != 0)
        {
            std::size_t i = slot.hash & mask;
            while (mSlots[i].entry != 0)
            {
                i = (i + 1) & mask;
            }
            mSlots[i] = slot;
        }
    }
}

// Aliases are followed a bounded number of steps, so that `#define A A` ends.
bool NameTakesArguments(const MacroTable& table, std::u16string_view name)
{
    constexpr int maxAliasSteps = 64;
    for (int step = 0; step < maxAliasSteps; ++step)
    {
        const MacroDefinition* macro = table.Find(name);
        if (macro == nullptr)
        {
            return false;
        }
        if (macro->IsFunctionLike())
        {
            return true;
        }
        const Parsing::StringRange value = macro->value;
        const char16_t* wordBegin = value.end;
        while (wordBegin != value.begin && !Parsing::IsWordTerminator(wordBegin[-1]))
        {
            --wordBegin;
        }
        name = Parsing::StringRange(wordBegin, value.end).View();
        if (name.empty())
        {
            return false;
        }
    }
    return false;
}

} // namespace CppPreprocessor2
