// Records, enums and the completion of forward declarations.
#include "parser/model/Compounds.h"

#include "parser/model/Members.h"
#include "parser/model/PositionedParserException.h"
#include "parser/model/VirtualTables.h"

namespace Vantrel::Parser
{

namespace
{

// Implements the records and enums of a parsed tree, which live in a DefinitionStore and point at
// one another with raw pointers. Handles for a host are made on demand through the store of the
// object handed out. A record begins with a member scope of its own, and completing it swaps that
// pointer for the definition's scope, so that both objects then read the same members and bases.
// Questions about virtual functions go to the store's virtual tables, and nothing about them is
// kept in the record.
constexpr char16_t ForwardDeclareTypeMismatch[] = u"Forward declare type mismatch";

// True when `candidate` is `definition` or one of its ancestors: completing a declaration with
// either would make the tree cyclic (`union U { union U* next; };` finds `U` from inside `U`).
bool IsSelfOrAncestor(const Definition& candidate, const Definition& definition)
{
    // The walk starts at `definition` itself, so the record counts as its own ancestor, and ends
    // at the root, whose parent is null.
    for (const Definition* at = &definition; at != nullptr; at = at->ParentDefinition())
    {
        if (at == &candidate)
        {
            return true;
        }
    }
    return false;
}

} // namespace

std::shared_ptr<const IClassStructBase> InheritedType::Type() const
{
    // An InheritedType has no store of its own, so the handle comes from the store of the base
    // class.
    return mType->Store().Share<IClassStructBase>(mType);
}

// The scope is made for forward declarations too, so GetScope() can dereference it without a
// check.
Record::Record(DefinitionStore& store, Definition* parent, std::u16string_view name, TagKind tag,
               bool isForwardDeclaration, bool isTemplated, std::int32_t pack,
               std::pmr::vector<const IInheritedType*>* baseClasses, std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mTag(tag),
      mIsForwardDeclaration(isForwardDeclaration), mIsTemplated(isTemplated), mPacking(pack),
      mBaseClasses(baseClasses), mMembers(store.Make<Scope>(store, this))
{
}

// The downcasts hold because each final class passes its own tag to this base. Completion leaves
// the tag alone, so `class S;` completed by `struct S { ... }` still reaches OnClass.
void Record::SwitchOnType(ISwitchOnType& callback) const
{
    switch (mTag)
    {
    case TagKind::Class:
        callback.OnClass(static_cast<const Class&>(*this));
        break;
    case TagKind::Struct:
        callback.OnStruct(static_cast<const Struct&>(*this));
        break;
    case TagKind::Interface:
        callback.OnInterface(static_cast<const Interface&>(*this));
        break;
    case TagKind::Union:
        callback.OnUnion(static_cast<const Union&>(*this));
        break;
    }
}

void Record::ReplaceDefinition(Definition& definition)
{
    Record* complete = AsRecord(definition);
    // Both sides are "is a union": class against struct compares false with false and passes,
    // class against union differs and throws. The check comes before the first assignment, so a
    // mismatch leaves this record unchanged.
    if (complete == nullptr || (complete->mTag == TagKind::Union) != (mTag == TagKind::Union))
    {
        throw PositionedParserException(ForwardDeclareTypeMismatch, definition.DefinitionStartPointer());
    }
    if (IsSelfOrAncestor(definition, *this))
    {
        return;
    }
    // Only pointers are copied: a base class or member added through either record later shows in
    // both. For a union both lists are null.
    mBaseClasses = complete->mBaseClasses;
    mMembers = complete->mMembers;
    // Copied rather than cleared, so a record completed with another forward declaration still
    // counts as one.
    mIsForwardDeclaration = complete->mIsForwardDeclaration;
    if (mTag != TagKind::Union)
    {
        mIsTemplated = complete->mIsTemplated;
    }
    // Taken over even when it is empty, unlike the uuid below, which is replaced only by a present
    // one.
    mDeclaredAlignment = complete->mDeclaredAlignment;
    // `uuid` may stand on either declaration of a record.
    if (complete->mUuid)
    {
        mUuid = complete->mUuid;
    }
    // struct S; under one pack, struct S { ... } under another: the members lie as the second
    // lays them out, and Pack() says so. An interface records no pack.
    if (mTag != TagKind::Interface && complete->mTag != TagKind::Interface)
    {
        mPacking = complete->mPacking;
    }
    // This copies the identity `complete` has now; if `complete` takes over another one later,
    // this record does not follow.
    TakeIdentity(*complete);
    // The name and start position are not taken over, so FilePath() and LineNumber() still look up
    // the place of this declaration.
    SetParent(complete->ParentDefinition());
}

const Record* AsRecord(const Definition& definition)
{
    // The cast relies on the order of DefinitionKind: whatever reports a kind up to Union must
    // derive from Record.
    return definition.IsRecord() ? static_cast<const Record*>(&definition) : nullptr;
}

Record* AsRecord(Definition& definition)
{
    return definition.IsRecord() ? static_cast<Record*>(&definition) : nullptr;
}

DefinitionList<IInheritedType> ClassStructBase::BaseClasses() const
{
    return DefinitionList<IInheritedType>(Store().Owner(), BaseClassStorage());
}

std::vector<VirtualSlot> ClassStructBase::VirtualSlots() const
{
    const VirtualTable& table = Store().VirtualTables().TableOf(*this);
    std::vector<VirtualSlot> slots;
    slots.reserve(table.entries.size());
    for (const VirtualTableEntry& entry : table.entries)
    {
        // The slot number is the count of slots pushed so far, giving 0, 1, 2 and so on; braces
        // evaluate left to right, before the push. An entry may lack a member, but its method must
        // be set.
        slots.push_back(VirtualSlot{
            static_cast<std::int32_t>(slots.size()), entry.method->Store().Share<IFunction>(entry.method),
            entry.member == nullptr ? nullptr : entry.member->Store().Share<IVariable>(entry.member)});
    }
    return slots;
}

bool ClassStructBase::IsVirtualTableKnown() const
{
    return Store().VirtualTables().TableOf(*this).known;
}

std::shared_ptr<const IStruct> ClassStructBase::VirtualTableRecord() const
{
    const Struct* record = Store().VirtualTables().TableOf(*this).tableRecord;
    return record == nullptr ? nullptr : record->Store().Share<IStruct>(record);
}

void ClassStructBase::AddBaseClass(ClassStructBase* baseClass, AccessTypes access, bool isVirtual)
{
    // Bases keep the order of the calls. The pointer is stored unchecked, and Type() dereferences
    // it, so it must not be null.
    BaseClassStorage().push_back(Store().Make<InheritedType>(baseClass, access, isVirtual));
}

Interface::Interface(DefinitionStore& store, Definition* parent, std::u16string_view name,
                     bool isForwardDeclaration, bool isTemplated, std::uintptr_t definitionStart)
    : ClassStructBase(store, parent, name, TagKind::Interface, isForwardDeclaration, isTemplated, 0,
                      definitionStart)
{
}

// The null base list must never be read through BaseClassStorage(). The family check in
// ReplaceDefinition keeps it from reaching a class, struct or interface.
Union::Union(DefinitionStore& store, Definition* parent, std::u16string_view name, bool isForwardDeclaration,
             bool isTemplated, std::int32_t pack, std::uintptr_t definitionStart)
    : RecordWith(store, parent, name, TagKind::Union, isForwardDeclaration, isTemplated, pack, nullptr,
                 definitionStart)
{
}

// The number comes from the caller; the text is kept as written and is not evaluated here.
EnumValue::EnumValue(DefinitionStore& store, Definition* parent, std::u16string_view name,
                     std::u16string_view value, std::int32_t intValue, std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mValue(store.Intern(value)), mIntValue(intValue)
{
}

void EnumValue::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnEnumValue(*this);
}

Enum::Enum(DefinitionStore& store, Definition* parent, std::u16string_view name,
           std::uintptr_t definitionStart)
    : Definition(store, parent, name, definitionStart), mValues(store.Resource())
{
}

void Enum::SwitchOnType(ISwitchOnType& callback) const
{
    callback.OnEnum(*this);
}

DefinitionList<IEnumValue> Enum::Members() const
{
    return DefinitionList<IEnumValue>(Store().Owner(), mValues);
}

std::shared_ptr<const IDefinition> Enum::BaseType() const
{
    return mBaseType == nullptr ? nullptr : mBaseType->Handle();
}

void Enum::AddValue(EnumValue* value)
{
    // Values stay in the order they were added, and duplicates are not looked for.
    mValues.push_back(value);
}

} // namespace Vantrel::Parser
