// The placed GUIDs of a parse and the two look-ups the loader makes: by name and position for a
// variable, by the span of a record's head for a record. The calls arrive in text order, so the
// lists stay sorted as they grow.
#include "parser/loader/GuidMarks.h"

#include <algorithm>

namespace Vantrel::Parser
{

void GuidMarks::AddVariable(std::u16string_view name, std::uintptr_t position, const Guid& guid)
{
    const std::size_t bit = FilterBit(name);
    mNameFilter[bit / 64] |= std::uint64_t(1) << (bit % 64);
    auto found = mVariables.find(name);
    if (found == mVariables.end())
    {
        found = mVariables.emplace(mNames.emplace_back(name), std::vector<Mark>()).first;
    }
    found->second.push_back(Mark{position, guid});
}

void GuidMarks::AddRecord(std::uintptr_t position, const Guid& guid)
{
    mRecords.push_back(Mark{position, guid});
}

void GuidMarks::AddTypeName(std::u16string_view typeName, const Guid& guid)
{
    mTypeNames.emplace_back(std::u16string(typeName), guid);
}

const Guid* GuidMarks::FindVariableGuid(std::u16string_view name, std::uintptr_t position) const
{
    const auto found = mVariables.find(name);
    if (found == mVariables.end())
    {
        return nullptr;
    }
    const std::vector<Mark>& marks = found->second;
    const auto after = std::upper_bound(marks.begin(), marks.end(), position,
                                        [](std::uintptr_t p, const Mark& mark) { return p < mark.position; });
    return after == marks.begin() ? nullptr : &std::prev(after)->guid;
}

const Guid* GuidMarks::RecordUuid(std::uintptr_t start, std::uintptr_t nameStart) const
{
    const auto first = std::lower_bound(mRecords.begin(), mRecords.end(), start,
                                        [](const Mark& mark, std::uintptr_t p) { return mark.position < p; });
    const Guid* uuid = nullptr;
    for (auto mark = first; mark != mRecords.end() && mark->position <= nameStart; ++mark)
    {
        uuid = &mark->guid;
    }
    return uuid;
}

} // namespace Vantrel::Parser
