// The placed GUIDs of a parse and the two look-ups the loader makes: by name and position for a
// variable, by the span of a record's head for a record. The calls arrive in text order, so the
// lists stay sorted as they grow.
#include "parser/loader/GuidMarks.h"

#include <algorithm>

namespace Vantrel::Parser
{

void GuidMarks::AddVariable(std::u16string_view name, std::uintptr_t position, const Guid& guid)
{
    mVariables[std::u16string(name)].push_back(Mark{position, guid});
}

void GuidMarks::AddRecord(std::uintptr_t position, const Guid& guid)
{
    mRecords.push_back(Mark{position, guid});
}

void GuidMarks::AddTypeName(std::u16string_view typeName, const Guid& guid)
{
    mTypeNames.emplace_back(std::u16string(typeName), guid);
}

const Guid* GuidMarks::VariableGuid(std::u16string_view name, std::uintptr_t position) const
{
    if (mVariables.empty())
    {
        return nullptr;
    }
    const auto found = mVariables.find(std::u16string(name));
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
