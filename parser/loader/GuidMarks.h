// The GUIDs that macro calls give declarations, placed in the text the loader reads: a variable's
// value from `DEFINE_GUID`, a record's uuid from a call that stands in its head (`MIDL_INTERFACE`,
// `DECLSPEC_UUID`) or from one that names it (`__CRT_UUID_DECL`). The front end reads them from the
// preprocessor's records; the loader gives them to the definitions it makes.
#pragma once

#include "vantrel/parser/Guid.h"

#include <cstdint>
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
    const Guid* VariableGuid(std::u16string_view name, std::uintptr_t position) const;
    // The uuid of a call that stands in the head of a record, from its start to its name
    // (`nameStart`, the start again for an unnamed one); null when none does.
    const Guid* RecordUuid(std::uintptr_t start, std::uintptr_t nameStart) const;
    // The uuids given by type name, in text order.
    const std::vector<std::pair<std::u16string, Guid>>& TypeNames() const { return mTypeNames; }

    bool Empty() const { return mVariables.empty() && mRecords.empty() && mTypeNames.empty(); }

private:
    // By name, each list in text order.
    std::unordered_map<std::u16string, std::vector<Mark>> mVariables;
    // In text order.
    std::vector<Mark> mRecords;
    std::vector<std::pair<std::u16string, Guid>> mTypeNames;
};

} // namespace Vantrel::Parser
