// The facts that the writers of a document's definitions share: record layouts, computed on several
// threads while holders' names and const types are taken in number order beside them, then member
// places in number order.
#include "parser/output/DocumentFacts.h"

#include "parser/output/Stretches.h"

namespace Vantrel::Parser
{

namespace
{

class RecordScope : public SwitchOnTypeBase
{
public:
    void OnClass(const IClassStructBase& definition) override { scope = definition.Members(); }
    void OnStruct(const IClassStructBase& definition) override { scope = definition.Members(); }
    void OnInterface(const IInterface& definition) override { scope = definition.Members(); }
    void OnUnion(const IUnion& definition) override { scope = definition.Members(); }

    std::shared_ptr<const IScope> scope;
};

class TypeConstness : public SwitchOnTypeBase
{
public:
    void OnVariable(const IVariable& definition) override { Of(definition); }
    void OnTypedef(const ITypedef& definition) override { Of(definition); }
    void OnFunctionParameter(const IFunctionParameter& definition) override { Of(definition); }

    bool isConst = false;
    bool isVolatile = false;

private:
    void Of(const IVariable& variable)
    {
        const std::shared_ptr<const IType> type = variable.Type();
        isConst = type->IsConst();
        isVolatile = type->IsVolatile();
    }
};

bool IsRecord(DefinitionKind kind)
{
    return kind == DefinitionKind::Class || kind == DefinitionKind::Struct ||
           kind == DefinitionKind::Interface || kind == DefinitionKind::Union;
}

} // namespace

std::shared_ptr<const IScope> RecordMembers(const IDefinition& definition)
{
    RecordScope record;
    definition.SwitchOnType(record);
    return std::move(record.scope);
}

DocumentFacts::DocumentFacts(const NumberedWalk& walk, LayoutTarget target, std::size_t stretches)
    : mLayoutIndex(walk.Size(), -1), mPlaces(walk.Size())
{
    // The names and the const types need no layout: on more than one thread they are worked out
    // beside the layouts, on a thread of their own.
    const std::size_t besideLayouts = stretches > 1 ? 1 : 0;
    ForEachStretch(1 + besideLayouts, 1 + besideLayouts,
                   [&](std::size_t begin, std::size_t, std::size_t)
                   {
                       if (begin == 0)
                       {
                           LayOutRecords(walk, target, stretches);
                       }
                       if (begin == besideLayouts)
                       {
                           NameHolders(walk);
                           MarkConstTypes(walk);
                       }
                   });
    PlaceMembers(walk);
}

void DocumentFacts::LayOutRecords(const NumberedWalk& walk, LayoutTarget target, std::size_t stretches)
{
    std::vector<std::size_t> records;
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        if (IsRecord(walk.KindOf(id)))
        {
            mLayoutIndex[id] = static_cast<std::int32_t>(records.size());
            records.push_back(id);
        }
    }
    mLayouts.resize(records.size());
    mScopes.resize(records.size());
    // Each thread fills its own slots; the layout code keeps its state per call.
    ForEachStretch(records.size(), std::min(stretches, std::max<std::size_t>(records.size(), 1)),
                   [&](std::size_t begin, std::size_t end, std::size_t)
                   {
                       for (std::size_t index = begin; index < end; ++index)
                       {
                           const IDefinition& record = walk.At(records[index]);
                           mScopes[index] = RecordMembers(record).get();
                           mLayouts[index] = RecordLayouts::GetRecordLayout(record, target);
                       }
                   });
}

void DocumentFacts::PlaceMembers(const NumberedWalk& walk)
{
    // In number order, as the records are written: a member numbered before its record (or not at
    // all) is never written after it, and the first record to place a member places it.
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        const RecordLayout* layout = LayoutOf(id);
        if (layout == nullptr)
        {
            continue;
        }
        for (const MemberLayout& member : layout->members)
        {
            const std::int64_t memberId = walk.IdOf(*member.member);
            if (memberId > static_cast<std::int64_t>(id) &&
                !mPlaces[static_cast<std::size_t>(memberId)].known)
            {
                mPlaces[static_cast<std::size_t>(memberId)] = {
                    true, layout->unknown.has_value(), member.offset, member.bitOffset, member.bitWidth};
            }
        }
    }
}

void DocumentFacts::NameHolders(const NumberedWalk& walk)
{
    std::vector<bool> holdsOthers(walk.Size());
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        if (const std::int64_t parentId = walk.ParentIdOf(id); parentId >= 0)
        {
            holdsOthers[static_cast<std::size_t>(parentId)] = true;
        }
    }
    std::string fullName;
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        if (holdsOthers[id])
        {
            ComposeFullName(id, walk.ParentIdOf(id), walk.At(id).NameUtf8(), fullName);
            mHolderNames.emplace(id, fullName);
        }
    }
}

void DocumentFacts::MarkConstTypes(const NumberedWalk& walk)
{
    mTypeConst.resize(walk.Size());
    mTypeVolatile.resize(walk.Size());
    for (std::size_t id = 0; id < walk.Size(); ++id)
    {
        const DefinitionKind kind = walk.KindOf(id);
        if (kind == DefinitionKind::Variable || kind == DefinitionKind::Typedef ||
            kind == DefinitionKind::FunctionParameter)
        {
            TypeConstness type;
            walk.At(id).SwitchOnType(type);
            mTypeConst[id] = type.isConst;
            mTypeVolatile[id] = type.isVolatile;
        }
    }
}

void DocumentFacts::ComposeFullName(std::size_t id, std::int64_t parentId, const std::string& name,
                                    std::string& fullName) const
{
    fullName.clear();
    if (parentId >= 0)
    {
        // A parent numbered after what it holds has no name yet where it is met.
        if (static_cast<std::size_t>(parentId) < id)
        {
            if (const std::string* parentName = HolderNameOf(static_cast<std::size_t>(parentId)))
            {
                fullName.append(*parentName);
            }
        }
        fullName.append("::").append(name);
    }
    else if (!name.empty())
    {
        fullName.append("::").append(name);
    }
}

} // namespace Vantrel::Parser
