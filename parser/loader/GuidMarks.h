// The GUIDs that macro calls give declarations, placed in the text the loader reads: a variable's
// value from `DEFINE_GUID`, a record's uuid from a call that stands in its head (`MIDL_INTERFACE`,
// `DECLSPEC_UUID`) or from one that names it (`__CRT_UUID_DECL`). The front end reads them from the
// preprocessor's records; the loader gives them to the definitions it makes.
#pragma once

#include "vantrel/parser/Guid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vantrel::Parser
{

class GuidMarks
{
public:
    GuidMarks() = default;
    // The keys view the names: a copy would view the original's.
    GuidMarks(const GuidMarks&) = delete;
    GuidMarks& operator=(const GuidMarks&) = delete;
    GuidMarks(GuidMarks&&) = default;
    GuidMarks& operator=(GuidMarks&&) = default;

    // A GUID at a position of the text.
    struct Mark
    {
        std::uintptr_t position;
        Guid guid;
    };

    // `DEFINE_GUID(name, ...)` whose expansion stands at `position`.
    void AddVariable(std::u16string_view name, std::uintptr_t position, const Guid& guid);
    // A call whose expansion stands at `position`, in the head of the record it gives the uuid.
    void AddRecord(std::uintptr_t position, const Guid& guid);
    // A call that gives the record `typeName` (or the record a typedef of that name stands for) the
    // uuid.
    void AddTypeName(std::u16string_view typeName, const Guid& guid);

    // The GUID of the variable `name` declared at `position`: that of the last call of its name
    // that stands before it; null when there is none.
    const Guid* VariableGuid(std::u16string_view name, std::uintptr_t position) const
    {
        const std::size_t bit = FilterBit(name);
        return (mNameFilter[bit / 64] >> (bit % 64) & 1U) == 0 ? nullptr : FindVariableGuid(name, position);
    }
    // The uuid of a call that stands in the head of a record, from its start to its name
    // (`nameStart`, the start again for an unnamed one); null when none does.
    const Guid* RecordUuid(std::uintptr_t start, std::uintptr_t nameStart) const;
    // The uuids given by type name, in text order.
    const std::vector<std::pair<std::u16string, Guid>>& TypeNames() const { return mTypeNames; }

    bool Empty() const { return mVariables.empty() && mRecords.empty() && mTypeNames.empty(); }

private:
    const Guid* FindVariableGuid(std::u16string_view name, std::uintptr_t position) const;

    // The bit of `name` in mNameFilter.
    static std::size_t FilterBit(std::u16string_view name)
    {
        return name.empty() ? 0 : (name.size() * 131 + name.front() * 31 + name.back()) % (FilterWords * 64);
    }

    // The names of mVariables, which its keys view, so that asking for a variable's name copies
    // nothing; a deque keeps them in place as it grows and when it moves.
    std::deque<std::u16string> mNames;
    // By name, each list in text order.
    std::unordered_map<std::u16string_view, std::vector<Mark>> mVariables;
    // A filter over the names of mVariables that most other names fail without being hashed: a
    // parse asks for every variable it loads, and few have a GUID.
    static constexpr std::size_t FilterWords = 512;
    std::array<std::uint64_t, FilterWords> mNameFilter{};
    // In text order.
    std::vector<Mark> mRecords;
    std::vector<std::pair<std::u16string, Guid>> mTypeNames;
};

} // namespace Vantrel::Parser
