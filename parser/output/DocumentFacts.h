// What the writers of a document's definitions share, worked out before the list is split among
// threads: the layout of every record, where each member variable lies in its record, the members
// of every record, the full names of the definitions that hold others, and which variables have a
// const type. Made once, then only read, so any number of threads may read it at once.
#pragma once

#include "parser/output/NumberedWalk.h"
#include "vantrel/parser/Layout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::Parser
{

// Where a member variable lies in its record: from the first record numbered before it whose
// layout lists it.
struct MemberPlace
{
    bool known = false;
    // Placed by a record whose layout is not known: the offset is no fact.
    bool unknown = false;
    std::int64_t offset = 0;
    std::optional<std::int32_t> bitOffset;
    std::optional<std::int32_t> bitWidth;
};

class DocumentFacts
{
public:
    // The facts of the definitions of `walk` for `target`; the layouts are computed in `stretches`
    // stretches of the records, each on its own thread.
    DocumentFacts(const NumberedWalk& walk, LayoutTarget target, std::size_t stretches);

    // The layout of definition `id` when it is a class, struct, interface or union, else null.
    const RecordLayout* LayoutOf(std::size_t id) const
    {
        return mLayoutIndex[id] < 0 ? nullptr : &mLayouts[static_cast<std::size_t>(mLayoutIndex[id])];
    }
    // The members of definition `id` when it is a class, struct, interface or union, else null.
    const IScope* ScopeOf(std::size_t id) const
    {
        return mLayoutIndex[id] < 0 ? nullptr : mScopes[static_cast<std::size_t>(mLayoutIndex[id])];
    }
    const MemberPlace& PlaceOf(std::size_t id) const { return mPlaces[id]; }
    // Whether the type of definition `id` (a variable, typedef or parameter) was declared const;
    // false for any other definition.
    bool IsTypeConst(std::size_t id) const { return mTypeConst[id]; }
    // Whether it was declared volatile, likewise.
    bool IsTypeVolatile(std::size_t id) const { return mTypeVolatile[id]; }
    // The full name (UTF-8) of definition `id` when it holds others, else null.
    const std::string* HolderNameOf(std::size_t id) const
    {
        const auto found = mHolderNames.find(id);
        return found == mHolderNames.end() ? nullptr : &found->second;
    }
    // The full name of definition `id`, named `name`, composed into `fullName`: its parent's, "::"
    // and the name; the parent's counts only when the parent is numbered before it.
    void ComposeFullName(std::size_t id, std::int64_t parentId, const std::string& name,
                         std::string& fullName) const;

private:
    void LayOutRecords(const NumberedWalk& walk, LayoutTarget target, std::size_t stretches);
    void PlaceMembers(const NumberedWalk& walk);
    void NameHolders(const NumberedWalk& walk);
    void MarkConstTypes(const NumberedWalk& walk);

    // By number: the index of the definition's layout and members, -1 for no record.
    std::vector<std::int32_t> mLayoutIndex;
    std::vector<RecordLayout> mLayouts;
    // The root keeps them alive.
    std::vector<const IScope*> mScopes;
    std::vector<MemberPlace> mPlaces;
    // Only the names of definitions that hold others are kept (one in ten): the others are
    // composed when written.
    std::unordered_map<std::size_t, std::string> mHolderNames;
    // Taken here, on one thread, because reading it takes a handle of the type.
    std::vector<bool> mTypeConst;
    std::vector<bool> mTypeVolatile;
};

// The members of a class, struct, interface or union; null for any other definition.
std::shared_ptr<const IScope> RecordMembers(const IDefinition& definition);

} // namespace Vantrel::Parser
